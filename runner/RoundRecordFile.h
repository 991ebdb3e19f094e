#pragma once
// --round-record FILE: the record of every round the run finishes, appended to FILE as one JSON
// line each (see play/RoundRecord.h), for tests, the board server's tests and benchmarks.
#include <string>

class Rounds;

// Makes sure FILE can take records: a regular file or a new one, never through a link, never a
// FIFO or device. False with `error` set when it cannot.
bool OpenRoundRecordFile(const std::string& path, std::string& error);
// From now on every round `rounds` finishes is appended to `path` (each line written whole and
// synced; a failed write is logged and the game plays on).
void AppendRoundRecords(Rounds& rounds, const std::string& path);
