#pragma once
// Where an installed or a built game finds its data and keeps its caches.
//
// The data folder is, in order: GH_DATA_DIR when set; the folder laid out next to the binary the way
// `cmake --install` lays it out (<prefix>/bin/griddlehouse beside <prefix>/share/griddlehouse), so an
// installed tree can be moved or unpacked anywhere; and last the source tree the binary was built
// from, so a build tree runs without installing.
//
// Caches that can be drawn again (the picture rasters) live under the XDG cache home, never beside
// the saved progress: $XDG_CACHE_HOME/griddlehouse, else ~/.cache/griddlehouse. A run given its own
// --data-dir keeps its caches inside that folder, so test runs never share or leave a cache.
#include <filesystem>
#include <string>

namespace gh {

struct DataDirInputs {
    std::string envDataDir;                // GH_DATA_DIR ("" when unset)
    std::filesystem::path executableDir;   // folder of the running binary ("" when unknown)
    std::filesystem::path installRelative; // data folder relative to the binary's folder in an install
    std::filesystem::path buildFallback;   // the source tree's data folder
};

// The first candidate of the order above that holds a scenes/ folder; GH_DATA_DIR is taken as given
// even when it holds none (the start-up check then names it in its error).
std::filesystem::path resolveDataDir(const DataDirInputs& in);

// The folder of the running binary, from /proc/self/exe ("" when it cannot be read).
std::filesystem::path executableDir();

// The data folder for this run, from the environment and the binary's place.
std::filesystem::path dataDirForThisRun();

struct CacheDirInputs {
    std::string xdgCacheHome;            // $XDG_CACHE_HOME ("" when unset)
    std::string home;                    // $HOME ("" when unset)
    std::filesystem::path dataDirFlag;   // --data-dir ("" when not given)
    std::filesystem::path userDir;       // the folder of the saved progress
};

// The picture packs of this run: <data>/art-packs when the data folder has them (an install, the
// browser), else the ones this build tree drew, else none (every picture is rasterised).
std::filesystem::path packDirForThisRun(const std::filesystem::path& dataDir);

// The folder of this run's caches (see above).
std::filesystem::path resolveCacheDir(const CacheDirInputs& in);
std::filesystem::path cacheDirForThisRun(const std::filesystem::path& dataDirFlag,
                                         const std::filesystem::path& userDir);

}  // namespace gh
