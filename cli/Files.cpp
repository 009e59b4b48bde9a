/*
 * Identifies files, makes temporaries and writes output so that a failed run leaves an existing
 * regular file untouched. An OutputTarget resolves its path, OpenStream gives a stream on a
 * temporary file in the same folder, and Commit renames that file over the target; Abandon or the
 * destructor drops it instead. Standard output, devices and pipes are written directly. Each
 * temporary is registered for signal cleanup while it exists. ReadCreationMode should run before
 * the first Commit, which gives new files the mode it stores.
 */
#include "Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Cleanup.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <io.h>
#endif

namespace fs = std::filesystem;

namespace ldcli {

namespace {

unsigned g_creationMode = 0644;
std::string g_privateFolder;
int g_privateSlot = -1;

// Follows the symbolic links of the last component (a link to a link, relative links), so that
// a replacement keeps the link and writes the file it points to.
std::string FollowLinks(const std::string& path) {
    fs::path current = path;
    std::error_code ec;
    // The limit of 40 ends a cycle of links. A relative target is taken from the link's own
    // folder: /a/b pointing to c gives /a/c.
    for (int depth = 0; depth < 40 && fs::is_symlink(current, ec); ++depth) {
        fs::path target = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

bool IsDeviceFolder(const std::string& resolved) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return resolved.rfind("/dev/", 0) == 0 || resolved.rfind("/proc/", 0) == 0;
}

} // namespace

std::string Cause(int error) {
    return std::strerror(error);
}

FileIdentity IdentifyPath(const std::string& path) {
    FileIdentity identity;
#if !defined(_WIN32)
    struct stat info;
    // stat follows links, so a link and its target get the same device and inode.
    if (stat(path.c_str(), &info) == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(info.st_mode);
        identity.device = static_cast<unsigned long long>(info.st_dev);
        identity.inode = static_cast<unsigned long long>(info.st_ino);
    }
#endif
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, so two spellings of a new
    // output file still resolve alike. On an error the path stays as given.
    fs::path resolved = fs::weakly_canonical(fs::absolute(FollowLinks(path), ec), ec);
    identity.resolved = ec ? path : resolved.string();
#if defined(_WIN32)
    identity.exists = fs::exists(identity.resolved, ec);
    identity.regular = fs::is_regular_file(identity.resolved, ec);
#endif
    return identity;
}

// There is no path here, so resolved is left unset and only device and inode can match.
FileIdentity IdentifyStandardInput() {
    FileIdentity identity;
#if !defined(_WIN32)
    struct stat info;
    if (fstat(0, &info) == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(info.st_mode);
        identity.device = static_cast<unsigned long long>(info.st_dev);
        identity.inode = static_cast<unsigned long long>(info.st_ino);
    }
#endif
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
#if !defined(_WIN32)
    // Device and inode also recognise hard links, which differ in name. Names decide only when a
    // file is missing, and an empty name matches nothing.
    if (a.exists && b.exists)
        return a.device == b.device && a.inode == b.inode;
#endif
    return !a.resolved.empty() && a.resolved == b.resolved;
}

void ReadCreationMode() {
#if !defined(_WIN32)
    // The mask can be read only by setting it, so it is 0 for a moment; no other thread should
    // create files meanwhile. A mask of 022 gives 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    g_creationMode = 0666u & ~static_cast<unsigned>(mask);
#endif
}

// Makes the folder on the first call and returns the same one until RemovePrivateFolder.
bool PrivateFolder(std::string* folder, std::string* error) {
    if (!g_privateFolder.empty()) {
        *folder = g_privateFolder;
        return true;
    }
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec)
        base = ".";
    std::string pattern = (base / "ldgraph-XXXXXX").string();
#if !defined(_WIN32)
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (mkdtemp(&pattern[0]) == nullptr) {
        *error = base.string() + ": no temporary folder can be made in it: " + Cause(errno);
        return false;
    }
#else
    pattern = (base / ("ldgraph-" + std::to_string(std::rand()))).string();
    if (!fs::create_directory(pattern, ec)) {
        *error = base.string() + ": no temporary folder can be made in it: " + ec.message();
        return false;
    }
#endif
    g_privateFolder = pattern;
    // The signal handler removes this folder only if it is empty, so files put in it need a
    // registration of their own.
    g_privateSlot = RegisterTemporary(g_privateFolder, true);
    *folder = g_privateFolder;
    return true;
}

void RemovePrivateFolder() {
    if (g_privateFolder.empty())
        return;
    std::error_code ec;
    // Removes the contents as well; a failure is ignored, and the folder is forgotten either way.
    fs::remove_all(g_privateFolder, ec);
    ForgetTemporary(g_privateSlot);
    g_privateFolder.clear();
    g_privateSlot = -1;
}

// Drops a file made earlier, then creates an empty one with a hidden name: stem out.txt gives
// .out.txt. and six random characters. On failure only *cause is set.
bool TemporaryFile::Create(const std::string& folder, const std::string& stem, int* cause) {
    Remove();
    std::string dir = folder.empty() ? std::string(".") : folder;
    std::string pattern = (fs::path(dir) / ("." + stem + ".XXXXXX")).string();
#if !defined(_WIN32)
    int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        *cause = errno;
        return false;
    }
    // The empty file stays behind to hold the name; the writer opens it again by path.
    close(fd);
#else
    for (int attempt = 0;; ++attempt) {
        std::string candidate =
            (fs::path(dir) / ("." + stem + "." + std::to_string(std::rand()))).string();
        // The x in the mode makes the call fail if the name is taken, so an existing file is never
        // overwritten.
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            pattern = candidate;
            break;
        }
        if (attempt == 100) {
            *cause = errno;
            return false;
        }
    }
#endif
    m_path = pattern;
    m_slot = RegisterTemporary(m_path, false);
    return true;
}

void TemporaryFile::Remove() {
    if (m_path.empty())
        return;
    // Deleted before it is forgotten, so a signal between the two still finds the path registered.
    std::remove(m_path.c_str());
    ForgetTemporary(m_slot);
    m_slot = -1;
    m_path.clear();
}

// Gives up ownership without deleting, for use once the file has been renamed.
void TemporaryFile::Keep() {
    ForgetTemporary(m_slot);
    m_slot = -1;
    m_path.clear();
}

// Chooses how the target is written: an empty path or "-" is standard output, a regular or missing
// file is replaced by rename, anything else is opened directly.
OutputTarget::OutputTarget(const std::string& path) {
    if (path.empty() || path == "-") {
        m_name = "standard output";
        m_stdout = true;
        return;
    }
    m_name = path;
    m_resolved = FollowLinks(path);
    std::error_code ec;
    fs::file_status status = fs::status(m_resolved, ec);
    bool exists = !ec && fs::exists(status);
    // Devices, pipes and the like are written as they are: there is nothing to replace.
    m_replaced = !IsDeviceFolder(m_resolved) && (!exists || fs::is_regular_file(status));
}

OutputTarget::~OutputTarget() {
    Abandon();
}

// The temporary file goes here because a rename works only within one file system.
std::string OutputTarget::Folder() const {
    std::string folder = fs::path(m_resolved).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

bool OutputTarget::Prepare(std::string* error) {
    // May be called ahead of OpenStream to find an unwritable target early; a second call keeps
    // the file already made.
    if (!m_replaced || m_temp.IsCreated())
        return true;
#if !defined(_WIN32)
    // A file this user may not write stays as it is, as it would for a plain write.
    if (access(m_resolved.c_str(), F_OK) == 0 && access(m_resolved.c_str(), W_OK) != 0) {
        *error = m_name + ": cannot be written: " + Cause(errno);
        return false;
    }
#endif
    int cause = 0;
    // The temporary name adds 8 characters: a long name is shortened so that it still fits.
    std::string stem = fs::path(m_resolved).filename().string().substr(0, 200);
    if (!m_temp.Create(Folder(), stem, &cause)) {
        *error = m_name + ": cannot be written: " + Cause(cause);
        return false;
    }
    return true;
}

std::FILE* OutputTarget::OpenStream(std::string* error) {
    if (m_stdout) {
        m_stream = stdout;
        return m_stream;
    }
    if (m_replaced) {
        if (!Prepare(error))
            return nullptr;
        errno = 0;
        m_stream = std::fopen(m_temp.Path().c_str(), "wb");
    } else {
        // Opens the target itself, so what is written cannot be taken back by Abandon.
        m_stream = std::fopen(m_resolved.c_str(), "wb");
    }
    if (m_stream == nullptr)
        *error = m_name + ": cannot be written: " + Cause(errno);
    return m_stream;
}

bool OutputTarget::Commit(std::string* error) {
    if (m_stream != nullptr) {
        std::FILE* stream = m_stream;
        // Cleared first, so that a later Abandon does not close the stream a second time.
        m_stream = nullptr;
        errno = 0;
        bool ok = std::fflush(stream) == 0;
        int cause = errno;
        // fclose runs even after a failed flush, so the stream is always released, but the cause
        // of the first failure is the one reported. Standard output is only flushed.
        if (stream != stdout && std::fclose(stream) != 0 && ok) {
            ok = false;
            cause = errno;
        }
        if (!ok) {
            *error = m_name + ": cannot be written: " + Cause(cause);
            m_temp.Remove();
            return false;
        }
    }
    if (!m_replaced || !m_temp.IsCreated())
        return true;
    unsigned mode = g_creationMode;
#if !defined(_WIN32)
    struct stat info;
    bool existed = stat(m_resolved.c_str(), &info) == 0;
    if (existed) {
        // Keeps the permission bits and drops the file type: 0100755 & 07777 = 0755.
        mode = static_cast<unsigned>(info.st_mode) & 07777u;
        // The owner stays where this user may keep it; failing to is no error.
        if (chown(m_temp.Path().c_str(), info.st_uid, info.st_gid) != 0) {
        }
    }
    // Comes after chown, which may clear the set-user and set-group bits. It is also needed for
    // new files, as mkstemp creates them readable by the owner only.
    chmod(m_temp.Path().c_str(), static_cast<mode_t>(mode));
#endif
    std::error_code ec;
    // On POSIX the rename is atomic: a reader sees the old file or the complete new one. Using the
    // resolved path leaves a symbolic link in place.
    fs::rename(m_temp.Path(), m_resolved, ec);
    if (ec) {
        *error = m_name + ": cannot be written: " + ec.message();
        m_temp.Remove();
        return false;
    }
    m_temp.Keep();
    return true;
}

// Can be repeated, and does nothing after a successful Commit, which leaves neither a stream nor a
// temporary path.
void OutputTarget::Abandon() {
    if (m_stream != nullptr && m_stream != stdout)
        std::fclose(m_stream);
    m_stream = nullptr;
    m_temp.Remove();
}

} // namespace ldcli
