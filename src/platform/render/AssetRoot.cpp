#include "platform/render/AssetRoot.h"

namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = RM_SOURCE_ROOT;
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
