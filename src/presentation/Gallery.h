#pragma once
// Gallery: the art and sound sheet for whoever edits the art (the Gallery scene). Every picture of
// the picture library is shown on a scrolling sheet with its name under it, grouped by folder, and
// every sound of the sound library gets a button that plays it.
//
// The sheet is built at run time from the libraries, so a new picture or sound shows up without a
// scene edit:
//   sheet       an object with a ScrollRect; the rows are made below its content. The content's
//               width decides the number of columns (at least one); its height is set to hold every
//               row. The rows are made as they first scroll into view and only the rows in view (and
//               one beyond each edge) are active, so a frame draws and rasterises only what shows.
//   soundList   the sound buttons are made below it, two to a row from its top: the long clips (the
//               tunes and loops) first, in musicButton, then the effects, then a stop button. Each
//               one plays its sound once through the AudioSource on the gallery's own object.
//   title       optional: a label told how many pictures and sounds there are.
//   nowPlaying  optional: a label naming the sound that was last started and its length.
// Sizes are canvas units. A sound or a picture the libraries do not have is logged and skipped.
//
// Lifetime: the rows and buttons are children of the scene objects above and go with them.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace gh {

template <class T>
class Binder;
class AudioSource;
class Text;

class Gallery final : public Component {
public:
    static void describe(Binder<Gallery>& b);

    Ref<GameObject> sheet;
    Ref<GameObject> soundList;
    Ref<Text> title;
    Ref<Text> nowPlaying;

    float cellWidth = 220.f;     // one picture's column, label included
    float cellHeight = 250.f;    // one picture's row, label included
    float pictureSize = 170.f;   // the box a picture is fitted into, keeping its proportions
    float headerHeight = 64.f;   // a folder's title row
    float labelSize = 17.f;      // font size of the names
    Color tileColor{1.f, 0.98f, 0.94f, 1.f};
    Color inkColor{0.23f, 0.14f, 0.09f, 1.f};
    Color folderColor{0.55f, 0.48f, 0.42f, 1.f};

    Sprite effectButton;         // button pictures of the sound list
    Sprite musicButton;
    Sprite stopButton;
    float buttonWidth = 196.f, buttonHeight = 58.f, buttonGap = 10.f;

    // Scene operations.
    // Plays the sound of that name from its start; the one playing before stops.
    void PlaySound(std::string name);
    void StopSound();
    // Scrolls the sheet so that the picture's row (with its folder's title, for a folder's first row)
    // is at the top of the view.
    void ScrollToPicture(std::string name);

    // The sheet as laid out: picture names in sheet order (grouped by folder) and the rows.
    struct Row {
        float top = 0;             // canvas units below the top of the content
        float height = 0;
        bool header = false;       // a folder's title row, or a row of pictures
        std::string folder;        // "" for pictures at the top of the art folder
        int first = 0, count = 0;  // the pictures of the row (of the whole folder for a title row),
                                   // as indices into pictureNames()
    };
    const std::vector<std::string>& pictureNames() const { return pictures_; }
    const std::vector<Row>& rows() const { return rows_; }
    int columns() const { return columns_; }
    // Rows made so far, and rows active now.
    int builtRows() const;
    int activeRows() const;
    // The row object of row `index`, or null while it has not been made.
    GameObject* rowObject(int index) const;
    // The sound names that have buttons, in button order.
    const std::vector<std::string>& soundNames() const { return sounds_; }

private:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    GameObject* content() const;
    void readPictures();
    void layOut(int columns);
    void showRowsInView();
    // The part of the content the view shows, in canvas units below the content's top.
    struct Span {
        float top = 0, bottom = 0;
    };
    Span viewSpan() const;
    GameObject& buildRow(int index);
    void buildCell(GameObject& row, int picture, float x);
    void buildSoundButtons();
    void buildButton(GameObject& parent, const std::string& label, const Sprite& sprite, Vec2 topLeft,
                     std::string sound);
    int columnsFor(float width) const;

    AudioSource* player_ = nullptr;
    std::vector<std::string> pictures_;
    std::vector<std::string> folders_;  // per picture
    std::vector<std::string> sounds_;
    std::vector<Row> rows_;
    std::vector<Ref<GameObject>> rowObjects_;
    int columns_ = 0;
    bool started_ = false;
};

}  // namespace gh
