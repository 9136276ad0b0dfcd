/*
 * Chooses the folders a run reads its data from and writes its caches to. The resolve functions
 * decide from the inputs they are given, while the ForThisRun functions collect those inputs from
 * the environment, the binary's own place and the build's macros. Folder checks use the error_code
 * overloads, so a folder that cannot be examined counts as absent instead of throwing.
 */
#include "app/InstallPaths.h"

#include <cstdlib>
#include <system_error>

#ifndef GH_INSTALL_DATA_RELATIVE
#define GH_INSTALL_DATA_RELATIVE "../share/griddlehouse"
#endif

namespace gh {

namespace {

// An empty path is refused first: joined with "scenes" it would be looked up in the current
// folder.
bool holdsGameData(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(dir / "scenes", ec);
}

std::string envOrEmpty(const char* name) {
    // getenv gives null for an unset variable, from which a std::string must not be built. Unset
    // and empty look the same to the callers.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

std::filesystem::path resolveDataDir(const DataDirInputs& in) {
    if (!in.envDataDir.empty()) return in.envDataDir;
    if (!in.executableDir.empty()) {
        // The ".." is folded away as text: /opt/game/bin with ../share/griddlehouse gives
        // /opt/game/share/griddlehouse.
        std::filesystem::path installed = (in.executableDir / in.installRelative).lexically_normal();
        if (holdsGameData(installed)) return installed;
    }
    return in.buildFallback;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result makes resolveDataDir skip the installed candidate.
    if (ec) return {};
    return exe.parent_path();
}

std::filesystem::path dataDirForThisRun() {
    DataDirInputs in;
    in.envDataDir = envOrEmpty("GH_DATA_DIR");
    in.executableDir = executableDir();
    in.installRelative = GH_INSTALL_DATA_RELATIVE;
#ifdef GH_DEFAULT_DATA_DIR
    in.buildFallback = GH_DEFAULT_DATA_DIR;
#endif
    return resolveDataDir(in);
}

std::filesystem::path resolveCacheDir(const CacheDirInputs& in) {
    if (!in.dataDirFlag.empty()) return in.dataDirFlag / "cache";
    // The XDG rules take only absolute paths; a relative one is ignored.
    if (!in.xdgCacheHome.empty() && std::filesystem::path(in.xdgCacheHome).is_absolute())
        return std::filesystem::path(in.xdgCacheHome) / "griddlehouse";
    if (!in.home.empty()) return std::filesystem::path(in.home) / ".cache" / "griddlehouse";
    return in.userDir / "cache";
}

std::filesystem::path packDirForThisRun(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dataDir / "art-packs", ec)) return dataDir / "art-packs";
#ifdef GH_DEFAULT_PACK_DIR
    if (std::filesystem::is_directory(GH_DEFAULT_PACK_DIR, ec)) return GH_DEFAULT_PACK_DIR;
#endif
    return {};
}

std::filesystem::path cacheDirForThisRun(const std::filesystem::path& dataDirFlag,
                                         const std::filesystem::path& userDir) {
    // The values fill CacheDirInputs by position. Swapping the two strings or the two paths would
    // still compile.
    return resolveCacheDir({envOrEmpty("XDG_CACHE_HOME"), envOrEmpty("HOME"), dataDirFlag, userDir});
}

}  // namespace gh
