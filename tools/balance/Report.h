#pragma once
// The balance report: docs/balance.md's text and its plot.
#include <filesystem>
#include <string>

#include "Results.h"

namespace gh::balance {

// The report in Markdown; `before` may be null (no earlier table to compare with). `plotName` and
// `beforePlotName` (may be empty) are the plots' file names beside the report.
std::string reportMarkdown(const ResultFile* before, const ResultFile& after, const std::string& plotName,
                           const std::string& beforePlotName);

// The plot as a PNG: the goal and each profile's median score per level, the star bands shaded and
// the unlock levels marked.
bool drawPlot(const ResultFile& results, const std::filesystem::path& png, std::string& error);

}  // namespace gh::balance
