#pragma once

#include <string>

namespace engine {

/// Starts writing host requests to `path`, one line each (replacing the file). Returns false, with a
/// log line, when the file cannot be opened.
bool openHostLog(const std::string& path);
/// Finishes the file; later lines are dropped until it is opened again.
void closeHostLog();
/// True while a host log file is open.
bool isHostLogOpen();
/// Appends "NAME ARGS" (just "NAME" without arguments) and flushes it, so the file holds every whole
/// request even if the process dies. Newlines and backslashes in the arguments are escaped as \n and
/// \\ so that each request stays on one line. Does nothing while no file is open.
void writeHostLogLine(const std::string& name, const std::string& args);
/// The line writeHostLogLine writes, without its newline.
std::string formatHostLogLine(const std::string& name, const std::string& args);

} // namespace engine
