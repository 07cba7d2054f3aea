#pragma once

#include <filesystem>
#include <string_view>

// The folder that holds assets/ (art, sound, language tables) and content/ (game data).
// A build from the source tree finds them beside the sources; --root points elsewhere.
[[nodiscard]] const std::filesystem::path& AssetRoot();
void SetAssetRoot(const std::filesystem::path& root);

// <root>/assets/<relative>, e.g. AssetPath("art/ui/button.svg").
[[nodiscard]] std::filesystem::path AssetPath(std::string_view relative);
// <root>/content/<relative>.
[[nodiscard]] std::filesystem::path ContentPath(std::string_view relative);
