// What the command line settles before it opens anything: descriptors 0 to 2 stay the standard
// streams, so that no file or socket of the program's own is ever taken for one when the program
// was started with one closed.
#pragma once

// Takes each of descriptors 0 to 2 that is closed with /dev/null opened the other way round
// (standard input for writing, standard output and standard error for reading): the descriptor is
// held, yet reading or writing it still fails as on a closed one (EBADF), so the program reports
// that as it reports any other failed read or write. False when a closed one cannot be held.
bool HoldStandardDescriptors();
