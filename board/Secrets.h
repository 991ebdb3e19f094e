#pragma once
// The files the board keeps its secrets and its identity in: the key of the daily seeds and,
// when no certificate is given, a self-signed certificate for the listen address.
#include <filesystem>
#include <string>

namespace board {

// Reads the secret file, or makes it (32 random bytes as hex, mode 0600) when it is absent.
// Throws std::runtime_error with a message when it cannot be read or made, is not a regular
// file, can be read by others than its owner, or holds fewer than 16 bytes.
std::string LoadOrMakeSecret(const std::filesystem::path& file);

struct CertificateFiles {
    std::filesystem::path cert, key;
    bool made = false; // made in this start
};
// A certificate for `host` (an IP address or a DNS name) in `dir`: the one made before when it
// still names the host and has not expired, else a new one (EC P-256, ten years, key mode 0600).
// A wildcard listen address (0.0.0.0, ::) gets a certificate for localhost and the loopback
// addresses. Throws std::runtime_error.
CertificateFiles EnsureSelfSignedCertificate(const std::filesystem::path& dir, const std::string& host);

// Writes `text` to `path` through a fresh temporary file in the same folder (fsync, rename).
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text, int mode);

} // namespace board
