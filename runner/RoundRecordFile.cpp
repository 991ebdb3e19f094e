/*
 * Checks that a record file can be appended to, then adds one line to it for each round record the
 * listener receives.
 */
#include "runner/RoundRecordFile.h"

#include "engine/storage/Files.h"
#include "play/Rounds.h"

bool OpenRoundRecordFile(const std::string& path, std::string& error) {
    if (engine::Files::Append(path, "")) return true;
    error = "cannot write the round record file " + path + " (a missing folder, a link, or not a regular file)";
    return false;
}

void AppendRoundRecords(Rounds& rounds, const std::string& path) {
    // The lambda copies the path because it runs long after this call returns.
    rounds.AddListener([path](const RoundRecord& record) { engine::Files::Append(path, RoundRecordLine(record) + "\n"); });
}
