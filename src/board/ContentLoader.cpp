/*
 * Loads the catalogue first and then the level files, since LevelReader needs the finished
 * catalogue for each level. The first file that fails ends the load with its message, and the
 * content is handed out only when every file has been read.
 */
#include "board/ContentLoader.h"

#include "board/CatalogueReader.h"
#include "board/LevelReader.h"
#include "platform/FieldChecker.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <vector>

ContentLoader::ContentResult ContentLoader::Load(const std::filesystem::path& root) {
    const std::string catalogueName = "content/catalogue.json";
    const auto catalogueText = ReadTextFile(root / catalogueName);
    if (!catalogueText) return {nullptr, catalogueName + ": cannot be read"};
    auto catalogue = CatalogueReader::Read(*catalogueText, catalogueName, root / "assets");
    if (!catalogue.catalogue) return {nullptr, catalogue.error};

    const std::string levelsName = "content/levels";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root / levelsName, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Tested after the loop because both opening the directory and stepping through it report
    // their failure here.
    if (ec) return {nullptr, levelsName + ": cannot be read"};
    if (files.empty()) return {nullptr, levelsName + ": holds no level file"};
    // A directory is listed in no fixed order, and the order here becomes the level index. Names
    // compare as text: "level_10.json" comes before "level_2.json", so numbers need leading zeros.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    auto game = std::make_shared<GameConstructSet>();
    game->assetName = "levels";
    game->gOSet = catalogue.catalogue;
    for (const auto& file : files) {
        const std::string name = levelsName + "/" + file.filename().string();
        const auto text = ReadTextFile(file);
        if (!text) return {nullptr, name + ": cannot be read"};
        auto level = LevelReader::Read(*text, name, *game->gOSet);
        if (!level.level) return {nullptr, level.error};
        game->levelSets.push_back(std::move(level.level));
    }
    return {game, {}};
}
