// The balance plot, drawn with cairo: two panels over the 60 career levels.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Bands.h"
#include "Profile.h"
#include "Report.h"
#include "Unlocks.h"

namespace gh::balance {

namespace {

constexpr int kWidth = 1600, kHeight = 1000;
constexpr double kLeft = 90, kRight = 40, kTop = 60;
// The vertical parts add up to 930 of the 1000 pixels; the rest holds the lower panel's level
// numbers and the caption.
constexpr double kTopPanel = 560, kGap = 70, kBottomPanel = 240;

struct Rgb {
    double r, g, b;
};
const Rgb kProfileColours[] = {{0.80, 0.30, 0.20}, {0.15, 0.45, 0.80}, {0.20, 0.60, 0.25}, {0.55, 0.25, 0.65}};

// Maps levels and values to pixels. A level is a column centred on its number: x(0.5) is the left
// edge and x(60.5) the right one. Cairo's y grows downwards, so vmin lies at the bottom. vmax must
// differ from vmin, or y() divides by zero.
struct Panel {
    double x0, y0, w, h, vmin, vmax;
    double x(double level) const { return x0 + (level - 0.5) / 60.0 * w; }
    double y(double v) const { return y0 + h - (v - vmin) / (vmax - vmin) * h; }
};

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool centred = false) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, centred ? x - e.width / 2 : x, y);
    cairo_show_text(cr, s.c_str());
}

// Picks a round grid step giving about eight lines or fewer. A span of 3000 gives raw 375 and p
// 100; 1, 2 and 2.5 times p are too small, so the step is 500. The span must be above 0 because of
// the logarithm.
double niceStep(double span) {
    const double raw = span / 8;
    const double p = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

void axes(cairo_t* cr, const Panel& p, const std::string& label, double step, bool ratio) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    // Starts at the first multiple of step inside the panel. The 1e-9 keeps the top line when
    // repeated addition overshoots vmax slightly.
    for (double v = std::ceil(p.vmin / step) * step; v <= p.vmax + 1e-9; v += step) {
        cairo_move_to(cr, p.x0, p.y(v));
        cairo_line_to(cr, p.x0 + p.w, p.y(v));
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    for (double v = std::ceil(p.vmin / step) * step; v <= p.vmax + 1e-9; v += step) {
        char b[32];
        std::snprintf(b, sizeof b, ratio ? "%.1f" : "%.0f", v);
        text(cr, p.x0 - 60, p.y(v) + 5, b, 14);
    }
    for (int l = 1; l <= 60; ++l)
        if (l == 1 || l % 5 == 0) text(cr, p.x(l), p.y0 + p.h + 20, std::to_string(l), 14, true);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, p.x0, p.y0, p.w, p.h);
    cairo_stroke(cr);
    text(cr, p.x0, p.y0 - 10, label, 16);
}

void arrivals(cairo_t* cr, const Panel& p) {
    // Starts at 2 because the line stands on the border between level l - 1 and l; for level 1
    // that would be the panel's frame.
    for (int l = 2; l <= 60; ++l) {
        const Arrival a = arrivalAt(l);
        if (!a.item && !a.challenge) continue;
        const double x = p.x(l - 0.5);
        // Long dashes mark an item, with or without a challenge; short ones a challenge alone.
        const double dash[] = {a.item ? 8.0 : 2.0, 4.0};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.7);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x, p.y0);
        cairo_line_to(cr, x, p.y0 + p.h);
        cairo_stroke(cr);
        // The dash pattern stays in the context, so without this reset the curves drawn later
        // would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// A step line over the levels, one flat step a level.
void steps(cairo_t* cr, const Panel& p, const std::vector<double>& v) {
    bool open = false;
    for (int l = 1; l <= 60; ++l) {
        // Vectors are indexed by level, so they need 61 entries, and entry 0 is unused.
        const double value = v[static_cast<std::size_t>(l)];
        // NaN marks a level without data. It lifts the pen, so the line breaks there instead of
        // bridging the gap.
        if (std::isnan(value)) {
            open = false;
            continue;
        }
        if (!open) cairo_move_to(cr, p.x(l - 0.5), p.y(value));
        else cairo_line_to(cr, p.x(l - 0.5), p.y(value));
        cairo_line_to(cr, p.x(l + 0.5), p.y(value));
        open = true;
    }
    cairo_stroke(cr);
}

}  // namespace

bool drawPlot(const ResultFile& results, const std::filesystem::path& png, std::string& error) {
    const StatsTable stats = levelStats(results.runs);
    std::vector<double> goal(61, NAN);
    for (const auto& [name, levels] : stats)
        for (const auto& [l, s] : levels)
            if (l >= 1 && l <= 60) goal[static_cast<std::size_t>(l)] = s.goal;
    double top = 0;
    // Leaves room above the goal for the three-star band: a goal of 1000 puts its lower edge at
    // 1300 and the axis end at 1522.5 or higher, after the 1.05 below.
    for (const auto& [name, levels] : stats)
        for (const auto& [l, s] : levels) top = std::max({top, s.medianScore, s.goal * 1.45});
    // Checked before any cairo object exists, so this return has nothing to release. It also keeps
    // a zero range away from niceStep() and Panel::y().
    if (top <= 0) {
        error = "no career runs to plot";
        return false;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    const double width = kWidth - kLeft - kRight;
    const Panel scores{kLeft, kTop, width, kTopPanel, 0, top * 1.05};
    const Panel ratios{kLeft, kTop + kTopPanel + kGap, width, kBottomPanel, 0.0, 3.0};

    // Star bands: 1 star from the goal, 2 above +10 %, 3 above +30 %.
    const Rgb band[] = {{1.0, 0.93, 0.75}, {1.0, 0.85, 0.55}, {0.98, 0.75, 0.35}};
    for (int l = 1; l <= 60; ++l) {
        const double g = goal[static_cast<std::size_t>(l)];
        if (std::isnan(g)) continue;
        // A goal of 1000 gives bands from 1000 to 1100, 1100 to 1300, and 1300 to the top of the
        // panel.
        const double edges[] = {g, g * 1.1, g * 1.3, scores.vmax};
        for (int b = 0; b < 3; ++b) {
            cairo_set_source_rgb(cr, band[b].r, band[b].g, band[b].b);
            const double y1 = scores.y(std::min(edges[b + 1], scores.vmax)), y0 = scores.y(edges[b]);
            cairo_rectangle(cr, scores.x(l - 0.5), y1, scores.x(l + 0.5) - scores.x(l - 0.5), y0 - y1);
            cairo_fill(cr);
        }
    }
    for (double edge : {1.0, 1.1, 1.3}) {
        const int b = edge < 1.05 ? 0 : edge < 1.2 ? 1 : 2;
        cairo_set_source_rgb(cr, band[b].r * 0.9, band[b].g * 0.9, band[b].b * 0.9);
        // The same bands as ratios, equal for every level: 1.0 to 1.1, 1.1 to 1.3, 1.3 to 3.0. The
        // rectangle starts at the upper value because y grows downwards.
        cairo_rectangle(cr, ratios.x0, ratios.y(b == 2 ? 3.0 : edge == 1.0 ? 1.1 : 1.3), ratios.w,
                        ratios.y(edge) - ratios.y(b == 2 ? 3.0 : edge == 1.0 ? 1.1 : 1.3));
        cairo_fill(cr);
    }
    axes(cr, scores, "Score per level: goal (black) and median score of each profile; shading: 1, 2, 3 stars",
         niceStep(scores.vmax), false);
    axes(cr, ratios, "Median score / goal", 0.5, true);
    // Painted over the shading and under the curves; cairo covers what was drawn earlier, so the
    // order of these calls is the layering.
    arrivals(cr, scores);
    arrivals(cr, ratios);

    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0, 0, 0);
    steps(cr, scores, goal);
    int legend = 0;
    // Follows the named list rather than the results, so a profile keeps its colour when others
    // were not run. Results under another name get no curve, though they still affect the scale.
    for (std::size_t i = 0; i < namedProfiles().size(); ++i) {
        const Profile& p = namedProfiles()[i];
        auto it = stats.find(p.name);
        if (it == stats.end()) continue;
        std::vector<double> median(61, NAN), ratio(61, NAN);
        for (const auto& [l, s] : it->second)
            if (l >= 1 && l <= 60) {
                median[static_cast<std::size_t>(l)] = s.medianScore;
                // Capped at the panel's upper limit, so a very high median runs along the top edge
                // instead of leaving the panel. A goal of 0 stays NaN and shows as a gap.
                if (s.goal > 0) ratio[static_cast<std::size_t>(l)] = std::min(3.0, s.medianScore / s.goal);
            }
        const Rgb c = kProfileColours[i % std::size(kProfileColours)];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, 2.5);
        steps(cr, scores, median);
        steps(cr, ratios, ratio);
        // The counter advances only for profiles that are drawn, which leaves no holes in the
        // legend; the goal's entry takes the next free place.
        const double lx = kLeft + 20 + 170 * legend++, ly = kTop + 25;
        cairo_rectangle(cr, lx, ly - 10, 30, 6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, lx + 38, ly - 2, p.name, 16);
    }
    {
        const double lx = kLeft + 20 + 170 * legend, ly = kTop + 25;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, lx, ly - 10, 30, 6);
        cairo_fill(cr);
        text(cr, lx + 38, ly - 2, "goal", 16);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, kLeft + width / 2, kHeight - 15, "career level (the same table in worlds 1, 2, 3)", 16, true);

    cairo_destroy(cr);
    // The surface holds its own reference and outlives the context. An earlier failure, such as a
    // surface that could not be created, also shows up in this status, because cairo's drawing
    // calls do nothing on an object in error.
    const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + png.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace gh::balance
