// bundlepack: writes an asset bundle from files of an asset folder, or lists one.
//
//   bundlepack pack OUT.assetbundle ROOT [PATH...]   files under ROOT (or under the given
//                                                    paths inside it), named by their path
//                                                    relative to ROOT without extension
//   bundlepack list FILE.assetbundle                 name, type tag and size of every entry
//
// Entries are written in path order, so the same folder always gives the same file.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AssetBundle;

namespace {

// Runs one of two jobs chosen on the command line: packing gathers files from a folder into one
// bundle, listing prints the table of an existing one. Packing collects paths, loads the files
// into memory, sorts and dedupes the entries, has AssetBundle::Write build the image, and moves it
// into place by a rename. ReadAll serves both jobs and caps what either loads. The exit status is
// 0 on success, 1 when a job fails and 2 for a bad command line.
int Usage() {
    std::fprintf(stderr, "usage: bundlepack pack OUT.assetbundle ROOT [PATH...]\n"
                         "       bundlepack list FILE.assetbundle\n");
    return 2;
}

// The size is checked against MAX_FILE_BYTES before the buffer grows, so an oversized file is
// refused without allocating for it. An empty file needs no read and leaves `out` empty.
bool ReadAll(const fs::path& p, std::vector<unsigned char>& out) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec || size > AssetBundle::MAX_FILE_BYTES) return false;
    out.resize(size);
    std::ifstream in(p, std::ios::binary);
    return !size || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size)));
}

// Takes unsigned char because std::tolower is undefined for negative values. The length stays the
// same, which Pack relies on when it cuts the extension off.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

int Pack(const fs::path& out, const fs::path& root, std::vector<std::string> paths) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "bundlepack: %s is not a folder\n", root.string().c_str());
        return 1;
    }
    // An empty path stands for root itself, so giving no PATH packs the whole folder.
    if (paths.empty()) paths.push_back("");
    std::vector<fs::path> files;
    for (auto& p : paths) {
        if (!engine::Resources::IsSafePath(p)) {
            std::fprintf(stderr, "bundlepack: %s must be a path inside the folder\n", p.c_str());
            return 1;
        }
        const fs::path start = p.empty() ? root : root / p;
        if (fs::is_regular_file(start, ec)) {
            files.push_back(start);
            continue;
        }
        if (!fs::is_directory(start, ec)) {
            std::fprintf(stderr, "bundlepack: nothing at %s\n", start.string().c_str());
            return 1;
        }
        for (auto it = fs::recursive_directory_iterator(start, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::vector<std::pair<AssetBundle::Entry, std::vector<unsigned char>>> entries;
    for (auto& f : files) {
        const std::string rel = f.lexically_relative(root).generic_string();
        const std::string ext = Lower(f.extension().string());
        // The extension includes its dot, so a size below 2 means none or a lone dot. Such a file
        // is skipped and the run goes on, while an unreadable one ends it.
        if (ext.size() < 2 || ext.size() > AssetBundle::MAX_TAG) {
            std::fprintf(stderr, "bundlepack: skipping %s (no usable extension)\n", rel.c_str());
            continue;
        }
        AssetBundle::Entry e;
        // Images/UI/panel.svg has 19 characters; dropping the 4 of .svg leaves the name
        // Images/UI/panel, and the tag keeps its dot.
        e.name = rel.substr(0, rel.size() - ext.size());
        e.tag = ext;
        if (e.name.empty() || e.name.size() > AssetBundle::MAX_NAME) {
            std::fprintf(stderr, "bundlepack: skipping %s (bad name)\n", rel.c_str());
            continue;
        }
        std::vector<unsigned char> bytes;
        if (!ReadAll(f, bytes)) {
            std::fprintf(stderr, "bundlepack: cannot read %s\n", f.string().c_str());
            return 1;
        }
        entries.emplace_back(std::move(e), std::move(bytes));
    }
    // Directory iteration has no defined order, so this sort makes the output repeatable. It also
    // puts equal entries side by side, as std::unique needs.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) {
        return std::tie(a.first.name, a.first.tag) < std::tie(b.first.name, b.first.tag);
    });
    // Overlapping arguments can collect a file twice: UI and UI/panel.svg both yield UI/panel.svg,
    // and one entry remains.
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](auto& a, auto& b) { return a.first.name == b.first.name && a.first.tag == b.first.tag; }),
        entries.end());
    if (entries.size() > AssetBundle::MAX_ENTRIES) {
        std::fprintf(stderr, "bundlepack: %zu files is over the limit of %u\n", entries.size(),
                     AssetBundle::MAX_ENTRIES);
        return 1;
    }
    const std::vector<unsigned char> image = AssetBundle::Write(entries);
    // Write beside the target and rename, so a failed run never leaves a half-written bundle.
    const fs::path tmp = out.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // Closing flushes the buffer, so the test after it also catches errors that surface only
        // then, such as a full disk.
        o.close();
        if (!o) {
            std::fprintf(stderr, "bundlepack: cannot write %s\n", tmp.string().c_str());
            fs::remove(tmp, ec);
            return 1;
        }
    }
    fs::rename(tmp, out, ec);
    if (ec) {
        // Printed before the clean-up, because fs::remove overwrites ec.
        std::fprintf(stderr, "bundlepack: cannot write %s: %s\n", out.string().c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return 1;
    }
    std::printf("bundlepack: %zu entries, %zu bytes -> %s\n", entries.size(), image.size(), out.string().c_str());
    return 0;
}

int List(const fs::path& file) {
    std::vector<unsigned char> bytes;
    if (!ReadAll(file, bytes)) {
        std::fprintf(stderr, "bundlepack: cannot read %s\n", file.string().c_str());
        return 1;
    }
    std::vector<AssetBundle::Entry> entries;
    uint64_t payload = 0;
    std::string error;
    if (!AssetBundle::ReadTable(bytes, entries, payload, error)) {
        std::fprintf(stderr, "bundlepack: %s: %s\n", file.string().c_str(), error.c_str());
        return 1;
    }
    for (auto& e : entries)
        std::printf("%s\t%s\t%llu\n", e.name.c_str(), e.tag.c_str(), static_cast<unsigned long long>(e.size));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Three arguments are the minimum: the word pack, OUT and ROOT.
    if (args.size() >= 3 && args[0] == "pack")
        return Pack(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    return Usage();
}
