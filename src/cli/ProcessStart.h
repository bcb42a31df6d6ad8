// What the command line settles before it opens anything: descriptors 0 to 2 stay the standard
// streams, so that no file or socket of the program's own is ever taken for one when the program
// was started with one closed; and under a limit of address space its threads' heaps fit in it.
#pragma once

// Takes each of descriptors 0 to 2 that is closed with /dev/null opened the other way round
// (standard input for writing, standard output and standard error for reading): the descriptor is
// held, yet reading or writing it still fails as on a closed one (EBADF), so the program reports
// that as it reports any other failed read or write. False when a closed one cannot be held.
bool HoldStandardDescriptors();

// Under a limit of address space (ulimit -v), lets the C library's per-thread heaps (arenas, each
// reserving up to 128 MB of address space while it is made, though it uses little memory) take
// at most a quarter of it: with the default of eight for each processor, a batch's and an index's
// threads reserved far more than their work needs, and a batch that one request's room would
// hold ran out. Without a limit nothing changes: there the reservations cost nothing.
void FitHeapsToAddressSpace();
