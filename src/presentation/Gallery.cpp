/*
 * Builds a scrolling sheet of pictures and a list of sound buttons from whatever the two libraries
 * hold. Start reads the picture names and makes the buttons once; after that LateUpdate drives the
 * sheet, laying out a row table when the column count changes, finding the rows that cross the
 * view and making their objects on demand. The row table and the row objects share one index, so a
 * new layout replaces both together. The buttons call PlaySound and StopSound, which share the one
 * audio player fetched in Awake.
 */
#include "presentation/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/ScrollRect.h"
#include "platform/audio/Synth.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"

namespace gh {
namespace {

constexpr const char* kCaller = "Gallery";
constexpr float kRowGap = 8.f;     // between a folder's last row and the next title
constexpr double kLongClip = 8.0;  // seconds: a tune or a loop rather than an effect

// Rectangle helpers in canvas units, for objects made in code.
void placeTopLeft(GameObject& obj, Vec2 topLeft, Vec2 size) {
    // Both anchors and the pivot sit on the parent's top left corner, so sizeDelta is the real
    // size; y is negated because callers count downwards while the rect's y grows upwards.
    obj.rect.anchorMin = obj.rect.anchorMax = {0.f, 1.f};
    obj.rect.pivot = {0.f, 1.f};
    obj.rect.anchoredPosition = {topLeft.x, -topLeft.y};
    obj.rect.sizeDelta = size;
}

// Full width of the parent, hanging `top` units below its top edge.
void placeBand(GameObject& obj, float top, float height) {
    obj.rect.anchorMin = {0.f, 1.f};
    obj.rect.anchorMax = {1.f, 1.f};
    obj.rect.pivot = {0.5f, 1.f};
    obj.rect.anchoredPosition = {0.f, -top};
    obj.rect.sizeDelta = {0.f, height};
}

// The offsets run from the parent's lower left and upper right corners, so a margin is positive in
// offsetMin and negative in offsetMax: {12, 0} and {-12, 0} leave 12 units free at each side.
void stretch(GameObject& obj, Vec2 offsetMin, Vec2 offsetMax) {
    obj.rect.anchorMin = {0.f, 0.f};
    obj.rect.anchorMax = {1.f, 1.f};
    obj.setOffsetMin(offsetMin);
    obj.setOffsetMax(offsetMax);
}

float placeWidth(const GameObject& obj) { return obj.rect.sizeDelta.x; }

Text& addLabel(GameObject& obj, std::string text, float size, Color color, TextAlign align) {
    auto* t = obj.AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return *t;
}

std::string folderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string leafOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Clamping first keeps each channel at two digits. The default folderColor {0.55, 0.48, 0.42}
// gives 140, 122 and 107, so "#8c7a6b"; alpha is dropped.
std::string hexColor(Color c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    char out[16];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
    return out;
}

}  // namespace

void Gallery::describe(Binder<Gallery>& b) {
    b.field("sheet", &Gallery::sheet);
    b.field("soundList", &Gallery::soundList);
    b.field("title", &Gallery::title);
    b.field("nowPlaying", &Gallery::nowPlaying);
    b.field("cellWidth", &Gallery::cellWidth);
    b.field("cellHeight", &Gallery::cellHeight);
    b.field("pictureSize", &Gallery::pictureSize);
    b.field("headerHeight", &Gallery::headerHeight);
    b.field("labelSize", &Gallery::labelSize);
    b.field("tileColor", &Gallery::tileColor);
    b.field("inkColor", &Gallery::inkColor);
    b.field("folderColor", &Gallery::folderColor);
    b.field("effectButton", &Gallery::effectButton);
    b.field("musicButton", &Gallery::musicButton);
    b.field("stopButton", &Gallery::stopButton);
    b.field("buttonWidth", &Gallery::buttonWidth);
    b.field("buttonHeight", &Gallery::buttonHeight);
    b.field("buttonGap", &Gallery::buttonGap);
    b.op("PlaySound", &Gallery::PlaySound);
    b.op("StopSound", &Gallery::StopSound);
    b.op("ScrollToPicture", &Gallery::ScrollToPicture);
}

void Gallery::Awake() {
    player_ = gameObject().GetComponent<AudioSource>();
    if (!player_) {
        engine().sceneFault(kCaller, "no AudioSource on '" + gameObject().path() + "'; one is added");
        player_ = gameObject().AddComponent<AudioSource>();
    }
}

// The order matters: the title quotes the sizes of pictures_ and sounds_, so both must be filled
// first.
void Gallery::Start() {
    readPictures();
    buildSoundButtons();
    if (title) {
        title->text = "Gallery: " + std::to_string(pictures_.size()) + " pictures, " + std::to_string(sounds_.size()) +
                      " sounds. Scroll with the wheel or drag the sheet.";
    }
    // Set before the first pass, since that pass clears it again when the sheet has no content
    // object.
    started_ = true;
    showRowsInView();
}

void Gallery::LateUpdate() {
    if (started_) showRowsInView();
}

GameObject* Gallery::content() const {
    auto* scroll = sheet ? sheet->GetComponent<ScrollRect>() : nullptr;
    return scroll && scroll->content ? scroll->content.get() : nullptr;
}

// Sorted by folder, then by name inside it, so that each folder is one block of the sheet.
void Gallery::readPictures() {
    std::map<std::string, std::vector<std::string>> byFolder;
    // The map sorts the folders, with the empty folder first; inside a folder the names keep the
    // order in which names() lists them.
    for (std::string& name : engine().pictures().names()) byFolder[folderOf(name)].push_back(std::move(name));
    pictures_.clear();
    folders_.clear();
    for (auto& [folder, names] : byFolder)
        for (std::string& name : names) {
            pictures_.push_back(std::move(name));
            folders_.push_back(folder);
        }
    if (pictures_.empty()) logger().warning("Gallery: the picture library has no pictures");
}

// Rounds down: a width of 1000 with cells of 220 gives 4 columns. The inner floor avoids dividing
// by zero, the outer one keeps a narrow sheet at one column.
int Gallery::columnsFor(float width) const { return std::max(1, static_cast<int>(width / std::max(1.f, cellWidth))); }

// Rows for `columns` pictures across: per folder a title row and its picture rows. The row objects of
// an earlier layout are dropped (the sheet changed width).
void Gallery::layOut(int columns) {
    for (Ref<GameObject>& row : rowObjects_)
        if (row) engine().Destroy(row.get());
    columns_ = columns;
    rows_.clear();
    float top = 0;
    // Worked example with 4 columns and the default sizes: a folder of 10 pictures gets its title
    // at 0 and rows of 4, 4 and 2 at 64, 314 and 564; the next title starts at 822, after the gap.
    for (std::size_t i = 0; i < pictures_.size();) {
        const std::string& folder = folders_[i];
        std::size_t end = i;
        while (end < pictures_.size() && folders_[end] == folder) ++end;
        // A title row spans the whole folder in first and count, so code that looks for a
        // picture's row must pass over titles.
        rows_.push_back({top, headerHeight, true, folder, static_cast<int>(i), static_cast<int>(end - i)});
        top += headerHeight;
        while (i < end) {
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(columns), end - i);
            rows_.push_back({top, cellHeight, false, folder, static_cast<int>(i), static_cast<int>(count)});
            top += cellHeight;
            i += count;
        }
        top += kRowGap;
    }
    rowObjects_.assign(rows_.size(), {});
    if (GameObject* c = content()) c->rect.sizeDelta.y = top;
}

// The rows that cross the view, one more on each side, are made if needed and activated; every other
// row that was made is deactivated, so the draw list holds only what can be seen.
void Gallery::showRowsInView() {
    GameObject* c = content();
    if (!c) {
        engine().sceneFault(kCaller, "the sheet has no ScrollRect with a content object");
        // Stops LateUpdate from coming back here, so the fault is reported once and not on each
        // frame.
        started_ = false;
        return;
    }
    const int columns = columnsFor(c->rectSize().x);
    // columns_ starts at 0 and columnsFor gives at least 1, so the first pass always lays out;
    // later passes do so only when a width change alters the column count.
    if (columns != columns_) layOut(columns);

    const Span span = viewSpan();
    // Finds the last row that starts at or before y, which needs rows_ sorted by top, as layOut
    // leaves it. With tops 0, 64 and 314, y = 100 gives row 1; a y above the first row gives -1.
    auto rowAt = [&](float y) {
        auto it = std::upper_bound(rows_.begin(), rows_.end(), y, [](float v, const Row& r) { return v < r.top; });
        return static_cast<int>(it - rows_.begin()) - 1;
    };
    const int first = std::max(0, rowAt(span.top) - 1);
    // With no rows this is -1, so the loop below does nothing.
    const int last = std::min(static_cast<int>(rows_.size()) - 1, rowAt(span.bottom) + 1);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const bool inView = i >= first && i <= last;
        GameObject* row = rowObjects_[i].get();
        if (inView && !row) row = &buildRow(i);
        if (row && row->activeSelf() != inView) row->SetActive(inView);
    }
}

// Measured in world pixels, so that any anchoring of the content works.
Gallery::Span Gallery::viewSpan() const {
    GameObject* c = content();
    const auto view = worldCorners(sheet->GetComponent<ScrollRect>()->viewportObject());
    const auto box = worldCorners(*c);
    const Affine2 m = c->localToWorld();
    // The length of (a, b) is the number of pixels per canvas unit. At a scale of 2, a content top
    // 100 pixels above the view's top gives 50 units, and a view 600 pixels high ends at 350.
    const float unitsPerPixel = 1.f / std::max(1e-6f, std::sqrt(m.a * m.a + m.b * m.b));
    return {(box[3].y - view[3].y) * unitsPerPixel, (box[3].y - view[0].y) * unitsPerPixel};
}

GameObject& Gallery::buildRow(int index) {
    const Row& r = rows_[static_cast<std::size_t>(index)];
    GameObject& row = engine().CreateObject((r.header ? "Title " : "Row ") + std::to_string(index), content());
    placeBand(row, r.top, r.height);
    rowObjects_[static_cast<std::size_t>(index)] = &row;
    if (r.header) {
        GameObject& label = engine().CreateObject("Title", &row);
        stretch(label, {12.f, 0.f}, {-12.f, 0.f});
        const std::string folder = r.folder.empty() ? std::string("(the art folder itself)") : r.folder;
        Text& t = addLabel(label, folder + "  (" + std::to_string(r.count) + ")", headerHeight * 0.5f, inkColor,
                           TextAlign::LowerLeft);
        t.richText = false;
        t.bold = true;
        return row;
    }
    // Spare width is shared between the columns: 1000 units in 4 columns give 250 each, so cells
    // of 220 start at 15, 265, 515 and 765. A last row with fewer pictures keeps the same columns.
    const float spacing = content()->rectSize().x / static_cast<float>(std::max(1, columns_));
    for (int k = 0; k < r.count; ++k) buildCell(row, r.first + k, spacing * static_cast<float>(k) + (spacing - cellWidth) / 2);
    return row;
}

void Gallery::buildCell(GameObject& row, int picture, float x) {
    const std::string& name = pictures_[static_cast<std::size_t>(picture)];
    GameObject& cell = engine().CreateObject(leafOf(name), &row);
    placeTopLeft(cell, {x, 0.f}, {cellWidth - 8.f, cellHeight - 8.f});
    auto* tile = cell.AddComponent<Image>();
    tile->color = tileColor;
    tile->raycastTarget = false;  // the sheet behind takes the presses, so any drag scrolls

    GameObject& pic = engine().CreateObject("Picture", &cell);
    // Centres the picture across the tile: (220 - 8 - 170) / 2 = 21 with the default sizes.
    const float inset = (cellWidth - 8.f - pictureSize) / 2;
    placeTopLeft(pic, {inset, 8.f}, {pictureSize, pictureSize});
    auto* image = pic.AddComponent<Image>();
    image->sprite = Sprite{name};
    image->preserveAspect = true;
    image->raycastTarget = false;

    GameObject& label = engine().CreateObject("Name", &cell);
    // The label starts 4 units under the picture, which ends at 8 + pictureSize, and runs to 4
    // units above the tile's bottom: 182 to 238 by default.
    stretch(label, {4.f, 4.f}, {-4.f, -(pictureSize + 12.f)});
    const std::string folder = folderOf(name);
    Text& t = addLabel(label,
                       (folder.empty() ? std::string() : "<color=" + hexColor(folderColor) + ">" + folder + "/</color>\n") +
                           "<b>" + leafOf(name) + "</b>",
                       labelSize, inkColor, TextAlign::UpperCenter);
    t.richText = true;
}

void Gallery::buildSoundButtons() {
    sounds_.clear();
    if (!soundList) {
        engine().sceneFault(kCaller, "no soundList: the sounds get no buttons");
        return;
    }
    for (const std::string& problem : takeSoundLibraryErrors()) logger().error(problem);
    std::vector<std::string> music, effects;
    for (const std::string& name : soundLibraryNames()) {
        // A name without a clip goes with the effects; a clip of exactly 8 seconds counts as
        // music.
        const AudioClipPtr clip = soundLibraryClip(name);
        // The tunes and loops are the long clips; the one-shot effects last a few seconds at most.
        (clip && clip->length() >= kLongClip ? music : effects).push_back(name);
    }
    sounds_ = music;
    sounds_.insert(sounds_.end(), effects.begin(), effects.end());
    const float pitchX = buttonWidth + buttonGap, pitchY = buttonHeight + buttonGap;
    int slot = 0;
    for (const std::string& name : sounds_) {
        const bool isMusic = slot < static_cast<int>(music.size());
        // Even slots go left, odd ones right. With the default sizes slot 3 is column 1, row 1, at
        // 216, 78.
        const Vec2 at{buttonGap + pitchX * static_cast<float>(slot % 2), buttonGap + pitchY * static_cast<float>(slot / 2)};
        buildButton(*soundList, name, isMusic ? musicButton : effectButton, at, name);
        ++slot;
    }
    // Rounds up so that an odd last sound keeps its row: after 5 sounds the stop button is on row
    // 3, at 214.
    const Vec2 stopAt{buttonGap, buttonGap + pitchY * static_cast<float>((slot + 1) / 2)};
    buildButton(*soundList, "Stop", stopButton, stopAt, {});
}

// `sound` empty: the stop button.
void Gallery::buildButton(GameObject& parent, const std::string& label, const Sprite& sprite, Vec2 topLeft,
                          std::string sound) {
    GameObject& obj = engine().CreateObject(sound.empty() ? "Stop" : "Play " + sound, &parent);
    placeTopLeft(obj, topLeft, {sound.empty() ? 2 * buttonWidth + buttonGap : buttonWidth, buttonHeight});
    auto* image = obj.AddComponent<Image>();
    image->sprite = sprite;
    auto* button = obj.AddComponent<Button>();
    // The name is captured by value, because the listener runs long after this parameter is gone.
    if (sound.empty()) button->addListener([this] { StopSound(); });
    else button->addListener([this, sound] { PlaySound(sound); });
    GameObject& text = engine().CreateObject("Label", &obj);
    stretch(text, {8.f, 4.f}, {-8.f, -4.f});
    // Long names get a smaller size so that they stay on the button (a bold glyph is about 0.62 of
    // the size wide).
    const float fits = (placeWidth(obj) - 20.f) / (0.62f * static_cast<float>(std::max<std::size_t>(1, label.size())));
    // On a button 196 wide the cap of 58 * 0.36 = 20.88 holds up to 13 characters; a name of 20
    // gets 176 / 12.4, about 14.2.
    Text& t = addLabel(text, label, std::min(buttonHeight * 0.36f, fits), Color{1.f, 1.f, 1.f, 1.f},
                       TextAlign::MiddleCenter);
    t.richText = false;
    t.bold = true;
    t.outlineColor = inkColor;
    t.outlineWidth = 2.f;
}

// An unknown name returns before Stop, so whatever is playing goes on. Looping is switched off, so
// a tune also ends after one pass.
void Gallery::PlaySound(std::string name) {
    AudioClipPtr clip = soundLibraryClip(name);
    if (!clip) {
        logger().error("Gallery: no sound named '" + name + "'");
        return;
    }
    player_->Stop();
    player_->clip = AudioClipRef{name, clip};
    player_->loop = false;
    player_->Play();
    if (nowPlaying) {
        char length[32];
        std::snprintf(length, sizeof length, "%.2f s", clip->length());
        nowPlaying->text = "Playing " + name + " (" + length + ")";
    }
}

void Gallery::StopSound() {
    player_->Stop();
    if (nowPlaying) nowPlaying->text = "Stopped";
}

void Gallery::ScrollToPicture(std::string name) {
    auto it = std::find(pictures_.begin(), pictures_.end(), name);
    GameObject* c = content();
    if (it == pictures_.end() || !c) {
        logger().error("Gallery: no picture named '" + name + "' on the sheet");
        return;
    }
    const int index = static_cast<int>(it - pictures_.begin());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (r.header || index < r.first || index >= r.first + r.count) continue;
        // The folder's title comes along when the picture is in the folder's first row. Moving the
        // content up by d shows what lies d further down.
        const float top = i > 0 && rows_[i - 1].header ? rows_[i - 1].top : r.top;
        // Scrolls by the difference only: a title at 822 with the view's top at 300 moves the
        // content by 522.
        sheet->GetComponent<ScrollRect>()->scrollBy({0.f, top - viewSpan().top});
        showRowsInView();
        return;
    }
}

// Rows that scrolled out of view still count, since they are deactivated and not destroyed.
int Gallery::builtRows() const {
    return static_cast<int>(std::count_if(rowObjects_.begin(), rowObjects_.end(), [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int Gallery::activeRows() const {
    return static_cast<int>(std::count_if(rowObjects_.begin(), rowObjects_.end(),
                                          [](const Ref<GameObject>& r) { return r && r->activeSelf(); }));
}

GameObject* Gallery::rowObject(int index) const {
    if (index < 0 || index >= static_cast<int>(rowObjects_.size())) return nullptr;
    return rowObjects_[static_cast<std::size_t>(index)].get();
}

}  // namespace gh
