// The program's icon, drawn from the embedded wendrake.svg (a Qt resource) at the sizes desktops
// ask for; a null icon, for the window manager's default, when the resource does not render.
#pragma once

#include <QIcon>

QIcon WendrakeIcon();
