// The gallery scene: every picture of the library on the sheet once, grouped by folder; only the rows
// in view drawn; scrolling by wheel, drag and by name; a resized sheet laid out again; a button per
// sound playing it through the gallery's own source.
#include "presentation/Gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/device/Device.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/device/Input.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/ScrollRect.h"
#include "platform/audio/Synth.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiDraw.h"
#include "presentation/GalleryComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Loads the Gallery scene into a TestEngine and checks layout, scrolling and sound playback, with
// each frame stepped by hand. A test starts with open(), which loads the scene, runs one frame and
// stores the gallery and scroll pointers that the other helpers dereference. It then scrolls,
// resizes or queues input, runs frame() so the change takes effect, and reads the result from the
// gallery's rows, the scroll offset or the draw list. Sound buttons are clicked directly, so those
// checks need no further frame.
class GalleryTest : public ::testing::Test {
protected:
    // Component types are registered before open() loads a scene that uses them. The wheel and
    // drag test only queues pointer events and runs a frame, so it depends on the event system
    // installed here.
    GalleryTest() {
        registerEngineComponents();
        registerUiComponents();
        registerGalleryComponents();
        installEventSystem(*eng);
    }

    // The screen size is set before the load, so the first layout already uses it. The return type
    // has to stay void because the ASSERT macros return from the function they stand in.
    void open(int width = 1920, int height = 1080) {
        eng->device().setScreenSize(width, height);
        ASSERT_TRUE(eng->loadSceneNow("Gallery"));
        frame();
        gallery = eng->FindObjectOfType<Gallery>();
        ASSERT_NE(gallery, nullptr);
        scroll = gallery->sheet->GetComponent<ScrollRect>();
        ASSERT_NE(scroll, nullptr);
    }
    void frame() { eng->runFrame(1.f / 60); }

    // Picture names the frame would draw inside the sheet.
    std::set<std::string> picturesDrawn() {
        std::set<std::string> out;
        for (const DrawItem& item : buildDrawList(*eng).items) {
            // The draw list mixes item types; get_if gives null for anything but a quad. Of the
            // quads, only those with both a picture and a clip count as sheet content, and the set
            // folds repeated draws of one picture into one name.
            const auto* q = std::get_if<DrawQuad>(&item);
            if (q && !q->picture.empty() && q->clip) out.insert(q->picture.name());
        }
        return out;
    }
    Vec2 sheetCentre() const { return gallery->sheet->worldCenter(); }
    float scrolled() const { return scroll->content->rect.anchoredPosition.y; }

    TestEngine eng;
    Gallery* gallery = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(GalleryTest, EveryPictureIsOnTheSheetOnceInOneBlockPerFolder) {
    open();
    const std::vector<std::string> library = eng->pictures().names();
    // Keeps the checks below from passing on an empty or nearly empty library.
    ASSERT_GT(library.size(), 100u);
    std::vector<std::string> shown = gallery->pictureNames();
    std::vector<std::string> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    // Comparing sorted lists rather than sets also catches a picture shown twice. It relies on
    // names() returning the library in sorted order.
    EXPECT_EQ(sorted, library);

    // Rows: a title per folder naming its count, then that folder's pictures in order, none twice.
    int next = 0;
    float bottom = 0;
    std::set<std::string> folders;
    for (const Gallery::Row& row : gallery->rows()) {
        EXPECT_GE(row.top, bottom) << row.folder;
        bottom = row.top + row.height;
        if (row.header) {
            EXPECT_TRUE(folders.insert(row.folder).second) << row.folder << " has two blocks";
            // A header's first is the index of the picture that follows it, so a header does not
            // advance next. With 3 columns and a folder of 7 pictures, the header has first 0, the
            // rows have first 0, 3 and 6 with counts 3, 3 and 1, and the next header has first 7.
            EXPECT_EQ(row.first, next);
            continue;
        }
        EXPECT_EQ(row.first, next);
        EXPECT_GE(row.count, 1);
        EXPECT_LE(row.count, gallery->columns());
        for (int i = row.first; i < row.first + row.count; ++i) {
            const std::string& name = shown[static_cast<std::size_t>(i)];
            // The folder is everything before the last slash: "a/b/c" belongs to "a/b".
            EXPECT_EQ(name.substr(0, name.rfind('/')), row.folder) << name;
        }
        next += row.count;
    }
    EXPECT_EQ(next, static_cast<int>(shown.size()));
    // The content must reach past the last row, or the end of the sheet could not be scrolled into
    // view.
    EXPECT_GE(scroll->content->rectSize().y, bottom);
}

TEST_F(GalleryTest, OnlyTheRowsInViewAreMadeAndActive) {
    open();
    const int rows = static_cast<int>(gallery->rows().size());
    EXPECT_GT(rows, 50);
    // Upper bounds instead of exact counts leave room for changes in row height, while still
    // failing if all of the 50 or more rows were built at once.
    EXPECT_LT(gallery->builtRows(), 12);
    EXPECT_EQ(gallery->activeRows(), gallery->builtRows());
    EXPECT_NE(gallery->rowObject(0), nullptr);
    // rowObject() gives null for a row that has not been built yet.
    EXPECT_EQ(gallery->rowObject(rows - 1), nullptr);
    const std::size_t firstPage = picturesDrawn().size();
    EXPECT_GT(firstPage, 6u);
    EXPECT_LT(firstPage, 60u);

    scroll->setVerticalNormalizedPosition(0.f);  // the bottom
    frame();
    ASSERT_NE(gallery->rowObject(rows - 1), nullptr);
    EXPECT_TRUE(gallery->rowObject(rows - 1)->activeSelf());
    // Row 0 was built on the first page and is only switched off when it leaves the view, so its
    // object still exists here.
    EXPECT_FALSE(gallery->rowObject(0)->activeSelf());
    EXPECT_LT(gallery->activeRows(), 12);
    EXPECT_TRUE(picturesDrawn().count(gallery->pictureNames().back()));
}

TEST_F(GalleryTest, PagingThroughTheSheetShowsEveryPicture) {
    open();
    // Scrolling by exactly one viewport height makes each view begin where the last one ended, so
    // no row is skipped.
    const float page = scroll->viewportObject().rectSize().y;
    std::set<std::string> seen;
    // The loop ends when a scroll no longer moves the content; 1000 is only a cap against running
    // forever. Names are collected before scrolling, so the first page is included.
    for (int i = 0; i < 1000; ++i) {
        for (const std::string& name : picturesDrawn()) seen.insert(name);
        const float before = scrolled();
        scroll->scrollBy({0.f, page});
        frame();
        if (scrolled() == before) break;  // the bottom
    }
    const std::vector<std::string>& all = gallery->pictureNames();
    EXPECT_EQ(seen, std::set<std::string>(all.begin(), all.end()));
}

TEST_F(GalleryTest, WheelAndDragScrollTheSheet) {
    open();
    using Kind = Input::PointerEvent::Kind;
    eng->input().queuePointer({Kind::Wheel, sheetCentre(), {0.f, -3.f}});  // towards the user: down the sheet
    frame();
    EXPECT_NEAR(scrolled(), 3 * scroll->wheelStep, 0.5f);

    // The drag adds to the wheel's offset, since the sheet is not scrolled back in between. Press,
    // move and release are all queued before one frame, which has to handle them in order.
    const Vec2 from = sheetCentre();
    eng->input().queuePointer({Kind::Press, from});
    eng->input().queuePointer({Kind::Move, {from.x, from.y + 200.f}});
    eng->input().queuePointer({Kind::Release, {from.x, from.y + 200.f}});
    frame();
    EXPECT_NEAR(scrolled(), 3 * scroll->wheelStep + 200.f, 0.5f);  // screen pixels are canvas units here
}

TEST_F(GalleryTest, ScrollingToAPictureBringsItsRowToTheTop) {
    open();
    const std::string last = gallery->pictureNames().back();
    const std::string middle = gallery->pictureNames()[gallery->pictureNames().size() / 2];
    for (const std::string& name : {middle, last}) {
        SCOPED_TRACE(name);
        gallery->ScrollToPicture(name);
        frame();
        EXPECT_TRUE(picturesDrawn().count(name));
    }
    // An unknown name must leave the offset exactly as it was, hence the comparison without a
    // tolerance.
    const float at = scrolled();
    gallery->ScrollToPicture("no/such/picture");
    frame();
    EXPECT_EQ(scrolled(), at);
}

TEST_F(GalleryTest, ANarrowerScreenLaysTheSheetOutAgain) {
    open();
    const int wide = gallery->columns();
    eng->device().setScreenSize(1080, 1080);
    frame();
    frame();  // the old rows are freed at the end of a frame
    EXPECT_LT(gallery->columns(), wide);
    EXPECT_GE(gallery->columns(), 1);
    int pictures = 0;
    // Header rows count as 0, so the sum covers pictures only and shows that the new layout lost
    // none.
    for (const Gallery::Row& row : gallery->rows()) pictures += row.header ? 0 : row.count;
    EXPECT_EQ(pictures, static_cast<int>(gallery->pictureNames().size()));
    EXPECT_EQ(gallery->activeRows(), gallery->builtRows());
    // Equal counts mean that no row object of the old layout is left under the content.
    EXPECT_EQ(scroll->content->childCount(), gallery->builtRows());
}

TEST_F(GalleryTest, EachSoundButtonPlaysItsSoundThroughTheGallerysSource) {
    open();
    const std::vector<std::string> library = soundLibraryNames();
    std::vector<std::string> buttons = gallery->soundNames();
    std::vector<std::string> sorted = buttons, expected = library;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    GameObject* list = gallery->soundList.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->childCount(), static_cast<int>(library.size()) + 1);  // and the stop button

    auto* source = gallery->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // This event system only answers which button lies at a point.
    EventSystem events(*eng);
    for (const char* name : {"Coins", "menuMusic", "WrongIngredient"}) {
        SCOPED_TRACE(name);
        GameObject* button = list->childNamed(std::string("Play ") + name);
        ASSERT_NE(button, nullptr);
        // The hit test at the button's centre shows that nothing covers it; click() below bypasses
        // the pointer and would not notice.
        ASSERT_EQ(events.buttonAt(button->worldCenter()), button->GetComponent<Button>());
        button->GetComponent<Button>()->click();
        EXPECT_EQ(source->clip.name, name);
        EXPECT_EQ(source->clip.clip, soundLibraryClip(name));
        EXPECT_TRUE(source->isPlaying());
        // Even "menuMusic" must play once here, although its source in the intro scene loops.
        EXPECT_FALSE(source->loop);
        EXPECT_NE(gallery->nowPlaying->text.find(name), std::string::npos);
        EXPECT_EQ(eng->mixer().activeVoices(), 1);  // the one before was stopped
    }
    list->childNamed("Stop")->GetComponent<Button>()->click();
    EXPECT_FALSE(source->isPlaying());

    gallery->PlaySound("NoSuchSound");
    EXPECT_FALSE(source->isPlaying());
    // The unknown name leaves the source's clip alone, so it still holds the last one of the loop
    // above.
    EXPECT_EQ(source->clip.name, "WrongIngredient");
}

}  // namespace
}  // namespace gh::test
