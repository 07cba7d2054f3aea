#include "platform/render/AssetRoot.h"

#include <system_error>

namespace {
bool HoldsGameData(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_directory(dir / "content", error) &&
           std::filesystem::is_directory(dir / "assets", error);
}

// An installed game keeps its data in <prefix>/share/sortopolis beside <prefix>/bin; a build
// from the source tree uses the sources it was built from.
std::filesystem::path FindRoot() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = exe.parent_path().parent_path() / RM_DATA_SUBDIR;
        if (HoldsGameData(installed)) return installed;
    }
    return RM_SOURCE_ROOT;
}

std::filesystem::path& Root() {
    static std::filesystem::path root = FindRoot();
    return root;
}
} // namespace

const std::filesystem::path& AssetRoot() {
    return Root();
}

void SetAssetRoot(const std::filesystem::path& root) {
    Root() = root;
}

std::filesystem::path AssetPath(std::string_view relative) {
    return Root() / "assets" / relative;
}

std::filesystem::path ContentPath(std::string_view relative) {
    return Root() / "content" / relative;
}
