#include "TextCells.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace ldcli {

namespace {

struct Range {
    std::uint32_t first;
    std::uint32_t last;
};

// Combining marks and zero-width characters: drawn on the cell of the character before them.
const Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// East Asian wide and full-width characters, and the emoji blocks: two cells.
const Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N> bool InRanges(const Range (&ranges)[N], std::uint32_t cp) {
    for (const Range& range : ranges) {
        if (cp >= range.first && cp <= range.last)
            return true;
    }
    return false;
}

// Cuts UTF-8 into characters and gives each cluster (a character and the combining marks after
// it) that holds a byte above 127 to one callback, every other byte to the other, in runs.
// Pieces may end anywhere; a byte sequence that is not UTF-8 stops it.
class ClusterSplitter {
  public:
    template <class Plain, class Cluster>
    bool Feed(const unsigned char* bytes, std::size_t size, Plain plain, Cluster cluster) {
        for (std::size_t i = 0; i < size; ++i) {
            unsigned char c = bytes[i];
            if (m_need == 0) {
                if (c < 0x80) {
                    EndCluster(plain, cluster);
                    // A run of single bytes: only the last can take combining marks, so the
                    // others go out at once.
                    const std::size_t end = EndOfSingleBytes(bytes, i + 1, size);
                    if (end - i > 1)
                        plain(reinterpret_cast<const char*>(bytes) + i, end - 1 - i);
                    i = end - 1;
                    c = bytes[i];
                    m_plain = static_cast<char>(c);
                    m_hasPlain = true;
                    m_attachable =
                        (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
                    continue;
                }
                m_need = c >= 0xC2 && c <= 0xDF   ? 1
                         : (c & 0xF0) == 0xE0     ? 2
                         : c >= 0xF0 && c <= 0xF4 ? 3
                                                  : -1;
                if (m_need < 0)
                    return false;
                m_codePoint = c & (m_need == 1 ? 0x1F : m_need == 2 ? 0x0F : 0x07);
                m_bytes.assign(1, static_cast<char>(c));
                continue;
            }
            if ((c & 0xC0) != 0x80)
                return false;
            m_codePoint = (m_codePoint << 6) | (c & 0x3F);
            m_bytes.push_back(static_cast<char>(c));
            if (--m_need > 0)
                continue;
            // Overlong forms and surrogates are not UTF-8.
            std::size_t n = m_bytes.size();
            if ((n == 3 && m_codePoint < 0x800) || (n == 4 && m_codePoint < 0x10000) ||
                (m_codePoint >= 0xD800 && m_codePoint <= 0xDFFF) || m_codePoint > 0x10FFFF)
                return false;
            if (CellsOf(m_codePoint) == 0 && (m_hasPlain ? m_attachable : !m_cluster.empty())) {
                // A combining mark joins the character before it: a letter or digit, or a
                // character of several bytes.
                if (m_hasPlain) {
                    m_cluster.assign(1, m_plain);
                    m_hasPlain = false;
                }
                m_cluster += m_bytes;
                continue;
            }
            EndCluster(plain, cluster);
            m_cluster = m_bytes;
            m_cells = CellsOf(m_codePoint) == 2 ? 2 : 1;
        }
        return true;
    }

    template <class Plain, class Cluster> bool Finish(Plain plain, Cluster cluster) {
        EndCluster(plain, cluster);
        return m_need == 0;
    }

  private:
    // The first byte from `from` on that is above 127, or size; eight at a time.
    static std::size_t EndOfSingleBytes(const unsigned char* bytes, std::size_t from,
                                        std::size_t size) {
        std::size_t at = from;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
        }
        while (at < size && bytes[at] < 0x80)
            ++at;
        return at;
    }

    // Gives out the character waiting: a single byte, or a cluster of several.
    template <class Plain, class Cluster> void EndCluster(Plain& plain, Cluster& cluster) {
        if (m_hasPlain) {
            plain(&m_plain, 1);
            m_hasPlain = false;
            return;
        }
        if (m_cluster.empty())
            return;
        cluster(m_cluster, m_cells);
        m_cluster.clear();
        m_cells = 1;
    }

    int m_need = 0;
    std::uint32_t m_codePoint = 0;
    std::string m_bytes;   // the character being decoded
    std::string m_cluster; // the cluster being built, when it holds a byte above 127
    char m_plain = 0;      // or the single byte waiting, when m_hasPlain
    bool m_hasPlain = false;
    bool m_attachable = false; // the byte waiting is a letter or a digit
    int m_cells = 1;
};

constexpr std::size_t kPiece = 1 << 16;

} // namespace

int CellsOf(std::uint32_t codePoint) {
    if (InRanges(kZeroWidth, codePoint))
        return 0;
    return InRanges(kWide, codePoint) ? 2 : 1;
}

bool ScanProgram(const std::string& path, std::size_t maxClusters, ProgramScan* scan, int* cause) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *cause = errno;
        return false;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPiece]);
    ClusterSplitter splitter;
    std::unordered_map<std::string, int> known;
    auto plain = [](const char*, std::size_t) {};
    auto cluster = [&](const std::string& text, int cells) {
        scan->multiByte = true;
        if (scan->tooMany || known.count(text) != 0)
            return;
        if (scan->clusters.size() >= maxClusters) {
            scan->tooMany = true;
            return;
        }
        known.emplace(text, static_cast<int>(scan->clusters.size()));
        scan->clusters.push_back(text);
        scan->cells.push_back(cells);
    };
    std::size_t got = 0;
    while ((got = std::fread(buffer.get(), 1, kPiece, file)) > 0) {
        for (std::size_t i = 0; i < got; ++i)
            scan->seen[buffer[i]] = true;
        if (scan->utf8 && !splitter.Feed(buffer.get(), got, plain, cluster))
            scan->utf8 = false;
    }
    bool ok = !std::ferror(file);
    *cause = ok ? 0 : (errno != 0 ? errno : EIO);
    std::fclose(file);
    if (scan->utf8 && !splitter.Finish(plain, cluster))
        scan->utf8 = false;
    return ok;
}

bool WriteCellProgram(const std::string& from, const std::string& to, const ProgramScan& scan,
                      std::vector<int>* spare, GlyphMap* map, int* cause) {
    // Each character takes one placeholder, a wide one a second that stands for nothing; all
    // wide characters share that second byte.
    std::unordered_map<std::string, std::string> bytesOf;
    int filler = -1;
    std::size_t next = 0;
    for (std::size_t k = 0; k < scan.clusters.size(); ++k) {
        if (scan.cells[k] == 2 && filler < 0) {
            filler = (*spare)[next++];
            map->Set(static_cast<unsigned char>(filler), std::string());
        }
        int byte = (*spare)[next++];
        map->Set(static_cast<unsigned char>(byte), scan.clusters[k]);
        std::string stand(1, static_cast<char>(byte));
        if (scan.cells[k] == 2)
            stand.push_back(static_cast<char>(filler));
        bytesOf.emplace(scan.clusters[k], stand);
    }
    spare->erase(spare->begin(), spare->begin() + static_cast<std::ptrdiff_t>(next));

    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        *cause = errno;
        return false;
    }
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        *cause = errno;
        std::fclose(in);
        return false;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPiece]);
    std::string written;
    bool ok = true;
    ClusterSplitter splitter;
    auto plain = [&](const char* run, std::size_t n) { written.append(run, n); };
    auto cluster = [&](const std::string& text, int) { written += bytesOf[text]; };
    auto flush = [&]() {
        if (ok && !written.empty() &&
            std::fwrite(written.data(), 1, written.size(), out) != written.size()) {
            *cause = errno;
            ok = false;
        }
        written.clear();
    };
    std::size_t got = 0;
    while (ok && (got = std::fread(buffer.get(), 1, kPiece, in)) > 0) {
        splitter.Feed(buffer.get(), got, plain, cluster);
        flush();
    }
    if (ok && std::ferror(in)) {
        *cause = errno != 0 ? errno : EIO;
        ok = false;
    }
    splitter.Finish(plain, cluster);
    flush();
    std::fclose(in);
    if (std::fclose(out) != 0 && ok) {
        *cause = errno;
        ok = false;
    }
    return ok;
}

} // namespace ldcli
