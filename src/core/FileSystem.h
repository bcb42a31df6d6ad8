// The file services the dictionary needs: an existence test, the program's own folder, whole-file
// reads and a write that replaces a file only once its new content is complete on disk.
#pragma once

#include <string>
#include <string_view>

// True for an existing regular file (also through a symbolic link); false for a folder, for
// anything else and for an empty name.
bool FileExists(const std::string& fileName);

// The folder of the running program's real file, symbolic links resolved, with its trailing '/'.
std::string ProgramFolder();

// The whole content of a file. Throws EInOutError naming the file when it cannot be read or is
// no regular file (a folder, a FIFO or a device put in its place is never read).
std::string ReadFileBytes(const std::string& fileName);

// At most count bytes from the start of a file. Throws EInOutError naming the file when it
// cannot be read or is no regular file.
std::string ReadFileHead(const std::string& fileName, std::size_t count);

// Writes bytes to a temporary file in the target's folder and renames it over the target, so
// the old file stays whole until the new one is. Throws EInOutError naming the file on failure,
// after removing the temporary file.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);
