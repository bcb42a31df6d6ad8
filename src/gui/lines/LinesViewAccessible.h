// The result view as a screen reader sees it: a read-only, multi-line text with a selection, its
// offsets counting UTF-16 units over the lines joined by '\n' (TLinesView's own offsets), clamped
// to what an int holds. LinesViewAccessible is the factory Qt asks for every accessible object.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

// The accessible object of a TLinesView; null for any other object.
QAccessibleInterface* LinesViewAccessible(const QString& className, QObject* object);
