// Files of the tool: which paths name the same file, temporary files that never outlive the run,
// and outputs that replace their target only when complete.
#pragma once

#include <cstdio>
#include <string>

namespace ldcli {

std::string Cause(int error);

// What a path names once symbolic links are followed: device and inode of an existing file, else
// the path itself resolved as far as it exists (a file that is yet to be written).
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string resolved;
};

FileIdentity IdentifyPath(const std::string& path);
// The file standard input reads from, when it is one.
FileIdentity IdentifyStandardInput();
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// The permissions a new file gets (0666 less the umask); read once before anything is written.
void ReadCreationMode();

// A folder of this run's own in the temporary folder, for the program read from standard input
// and the generated glyph settings; created on first use, removed by RemovePrivateFolder.
bool PrivateFolder(std::string* folder, std::string* error);
void RemovePrivateFolder();

// A new file of our own in a folder, removed when it goes out of scope unless Keep was called.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile() { Remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates FOLDER/.STEM.XXXXXX; false with errno's cause in *cause.
    bool Create(const std::string& folder, const std::string& stem, int* cause);
    const std::string& Path() const { return m_path; }
    bool IsCreated() const { return !m_path.empty(); }
    void Remove();
    void Keep();

  private:
    std::string m_path;
    int m_slot = -1;
};

// One output of the tool. A regular file (existing or new) is written to a temporary file beside
// it, which replaces it only when complete and takes its permissions; standard output and
// devices are written directly.
class OutputTarget {
  public:
    explicit OutputTarget(const std::string& path);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsStandardOutput() const { return m_stdout; }
    // Whether the bytes may be written to a file path directly (a temporary file to rename).
    bool IsReplaced() const { return m_replaced; }

    // Creates the temporary file of a replaced target; false with the message in *error.
    bool Prepare(std::string* error);
    const std::string& TemporaryPath() const { return m_temp.Path(); }
    // The folder the file is replaced in.
    std::string Folder() const;
    // Opens the stream the tool writes the bytes to (the temporary file, the device, standard
    // output); null with the message in *error.
    std::FILE* OpenStream(std::string* error);
    // Closes the stream and puts the file in place; false with the message in *error (the
    // temporary file is then removed and the target is left as it was).
    bool Commit(std::string* error);
    // Gives up: the temporary file goes, the target stays as it was.
    void Abandon();

  private:
    std::string m_name;     // as given, for messages
    std::string m_resolved; // the file a replacement renames onto (links followed)
    bool m_stdout = false;
    bool m_replaced = false;
    TemporaryFile m_temp;
    std::FILE* m_stream = nullptr;
};

} // namespace ldcli
