#pragma once

#include "platform/Log.h"
#include "platform/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// A scratch folder under the system temp folder, removed with everything in it.
struct ScratchDir {
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sortopolis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A fresh store in the scratch folder; none (and the benchmark skipped) when it cannot open.
inline std::unique_ptr<SqliteStore> OpenQuiet(const ScratchDir& dir, benchmark::State& state) {
    Log::SetQuiet(true);
    auto opened = SqliteStore::Open(dir.path / "prefs.db");
    if (!opened.store) state.SkipWithError(opened.error.c_str());
    return std::move(opened.store);
}
