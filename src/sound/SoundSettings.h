#pragma once
// SoundSettings: the two sound switches of the settings panel. It has no state of its own: the
// switches are SoundManager::soundOn / musicOn, persisted as the ints "SoundOn" / "MusicOn".
//
// Each switch is shown by a marker image that reads "off": enabled while the switch is off, disabled
// while it is on, disabled in the scene to begin with. The markers are found by name at the moment
// of use (global find, so the objects must be active): "SoundOnOff" and "MusicOnOff". The marker is
// the Image on that object; when the object carries none, the Image on its first child. A missing
// object or image is a scene fault (logged, that step skipped). The toggle buttons themselves are
// separate controls bound to SoundOnOff() and MusicOnOff().
//
// InitialiseSoundSettings runs when the panel's scene starts; it only ever enables markers.
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class Image;

class SoundSettings final : public Component {
public:
    static void describe(Binder<SoundSettings>& b);

    // Loads the switches when the store has "SoundOn" and shows the marker of each switch that is 0.
    void InitialiseSoundSettings();
    // Flips sound effects (a click confirms switching them on), then stores both switches and flushes.
    void SoundOnOff();
    // Flips music (stopping or starting the menu track), then stores both switches and flushes.
    void MusicOnOff();

    // The volume steps (one step of SoundManager::kMaxVolume, held at 0 and the top): each applies the
    // level to the manager's sources, shows it and stores "SoundVolume" / "MusicVolume" and flushes.
    // The level reads as a number in the Text of "SoundVolumeLevel" / "MusicVolumeLevel" when the
    // panel has that object.
    void SoundVolumeDown();
    void SoundVolumeUp();
    void MusicVolumeDown();
    void MusicVolumeUp();
    static void showVolumes();

    // The marker image of a switch object found by name, per the rule above; null (and logged as a
    // scene fault) when missing.
    static Image* markerImage(const char* objectName);

private:
    void Start() override;

    static void showMarker(const char* objectName, bool shown);
    static void storeSwitches();
    static void stepVolume(int& level, int step);
};

}  // namespace gh
