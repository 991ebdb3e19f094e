/*
 * Creates and loads the files the board keeps private: a shared secret, and a self-signed
 * certificate with its key. New content first goes to a synced temporary file beside its target
 * and then gets its final name in one step, by rename where replacing is wanted and by link where
 * an existing file must win. Existing files are checked before use: a secret that fails stops with
 * an exception, while a certificate that no longer fits is replaced. Errors are thrown as
 * runtime_error with the file or step named.
 */
#include "Secrets.h"

#include "Crypto.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace board {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string Errno() { return std::strerror(errno); }

// A temporary file beside `path`, created exclusively (never through a planted link).
std::filesystem::path WriteTemporary(const std::filesystem::path& path, const std::string& text, int mode) {
    // It must be in the target's folder because rename and link don't work across file systems.
    const std::filesystem::path tmp = path.string() + ".tmp-" + Hex(RandomBytes(6));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) Fail("cannot write " + tmp.string() + ": " + Errno());
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, otherwise the loop might never end.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The umask may have cut the mode given to open, so it is set again here. The sync comes
    // before the file gets its final name, so that a crash can't leave that name on missing data.
    ok = ok && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
    // close stands first so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        const std::string why = Errno();
        ::unlink(tmp.c_str());
        Fail("cannot write " + tmp.string() + ": " + why);
    }
    return tmp;
}

// Makes a new or changed name last through a crash, which syncing the file itself doesn't promise.
// A failure is ignored, as the file is already in place.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// isspace is undefined for negative values, hence the casts.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// The free function is part of the type, so these pointers carry no extra data and can't be given
// the wrong one.
template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

bool IsWildcard(const std::string& host) { return host.empty() || host == "0.0.0.0" || host == "::"; }
bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}
// The buffer holds the longer IPv6 form; just the verdict is used.
bool IsIpAddress(const std::string& host) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

std::vector<std::string> NamesFor(const std::string& host) {
    if (IsWildcard(host) || IsLoopback(host)) {
        std::vector<std::string> names{"localhost", "127.0.0.1", "::1"};
        if (!IsWildcard(host) && host != "localhost" && host != "127.0.0.1" && host != "::1") names.push_back(host);
        return names;
    }
    return {host};
}

bool Covers(X509* cert, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        // Addresses and host names are separate kinds of entry in a certificate, each with its own
        // check. Both return 1 for a match and 0 or a negative value otherwise, hence the test
        // against 1.
        const int ok = IsIpAddress(n) ? X509_check_ip_asc(cert, n.c_str(), 0) : X509_check_host(cert, n.c_str(), n.size(), 0, nullptr);
        if (ok != 1) return false;
    }
    return true;
}

// False for a missing or unreadable certificate, one that ends within a day, or one that lacks any
// of the names; the caller then makes a new one.
bool StillGood(const std::filesystem::path& certFile, const std::vector<std::string>& names) {
    BioPtr bio(BIO_new_file(certFile.c_str(), "r"));
    if (!bio) return false;
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) return false;
    const time_t inADay = time(nullptr) + 86400;
    // X509_cmp_time returns 0 on error, so an unreadable end date counts as expired.
    return X509_cmp_time(X509_get0_notAfter(cert.get()), const_cast<time_t*>(&inADay)) > 0 && Covers(cert.get(), names);
}

// The certificate is passed as issuer and subject because it signs itself. Its public key must be
// set before the "hash" extension is added, as that one is computed from it. X509_add_ext stores a
// copy, so `ext` is freed here.
void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) Fail("cannot make the certificate's extension " + value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

std::string ToPem(const std::function<int(BIO*)>& write) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) Fail("cannot write PEM");
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    // `data` belongs to the BIO, so the bytes are copied out before it is freed.
    return std::string(data, static_cast<std::size_t>(n));
}

} // namespace

// Readers see either the old file or the whole new one, as rename replaces the name in one step.
// If it fails, the old file stays and the temporary one is removed.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text, int mode) {
    const std::filesystem::path tmp = WriteTemporary(path, text, mode);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno();
        ::unlink(tmp.c_str());
        Fail("cannot write " + path.string() + ": " + why);
    }
    SyncFolder(path);
}

std::string LoadOrMakeSecret(const std::filesystem::path& file) {
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
        // Only a file that doesn't exist is made; any other error stops here and doesn't lead to a
        // new secret.
        if (errno != ENOENT) Fail("cannot read the secret file " + file.string() + ": " + Errno());
        // link() fails when another board process made the file first; then that one is read.
        const std::filesystem::path tmp = WriteTemporary(file, Hex(RandomBytes(32)) + "\n", 0600);
        const bool linked = ::link(tmp.c_str(), file.c_str()) == 0;
        // Saved at once, since unlink may overwrite errno.
        const int linkErrno = errno;
        ::unlink(tmp.c_str());
        if (!linked && linkErrno != EEXIST) Fail("cannot make the secret file " + file.string() + ": " + std::strerror(linkErrno));
        if (linked) SyncFolder(file);
        // Fills `st` for the checks below, whichever process made the file.
        if (::stat(file.c_str(), &st) != 0) Fail("cannot read the secret file " + file.string() + ": " + Errno());
    }
    if (!S_ISREG(st.st_mode)) Fail("the secret file " + file.string() + " is not a regular file");
    // 077 covers every right of group and others: 0640 leaves 040 and is refused, 0600 leaves 0.
    if (st.st_mode & 077)
        Fail("the secret file " + file.string() + " can be read by others; make it private (chmod 600)");
    if (st.st_size > 4096) Fail("the secret file " + file.string() + " is larger than 4096 bytes");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) Fail("cannot read the secret file " + file.string());
    text = Trim(text);
    // Counted after trimming, so blanks at the ends don't help a short secret past the limit.
    if (text.size() < 16) Fail("the secret file " + file.string() + " holds fewer than 16 bytes");
    return text;
}

// Keeps the present pair when the key file exists and the certificate still fits the host's names;
// otherwise both are made anew and `made` tells the caller so.
CertificateFiles EnsureSelfSignedCertificate(const std::filesystem::path& dir, const std::string& host) {
    CertificateFiles files{dir / "board-cert.pem", dir / "board-key.pem", false};
    const std::vector<std::string> names = NamesFor(host);
    std::error_code ec;
    if (std::filesystem::is_regular_file(files.key, ec) && StillGood(files.cert, names)) return files;

    KeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    BnPtr serial(BN_new());
    if (!key || !cert || !serial) Fail("cannot make a key for the certificate");
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    if (BN_rand(serial.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        Fail("cannot make the certificate's serial number");
    // Starting an hour back lets clients with a slow clock accept it right away. The end is 3650
    // days ahead, about ten years.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3650L * 86400);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    // A common name may have at most 64 characters. A longer host is cut here but stays whole in
    // the alternative names.
    const std::string cn = names.front().substr(0, 64);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zibbo-board"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    // Issuer equal to subject is what marks the certificate as self-signed.
    X509_set_issuer_name(cert.get(), subject);
    std::string alt;
    for (const std::string& n : names)
        alt += (alt.empty() ? "" : ",") + std::string(IsIpAddress(n) ? "IP:" : "DNS:") + n;
    AddExtension(cert.get(), NID_subject_alt_name, alt);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) Fail("cannot sign the certificate");

    // The key is readable by its owner alone, while the certificate, which clients get to see
    // anyway, may be read by all.
    WriteFileAtomically(files.key, ToPem([&](BIO* b) {
                            return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                        }),
                        0600);
    WriteFileAtomically(files.cert, ToPem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); }), 0644);
    files.made = true;
    return files;
}

} // namespace board
