// Reading sound descriptions from XML and the game's cached sound library.
//
// Format (see data/sounds/sounds.xml for the game's own file):
//   <sounds>
//     <instrument name="kick" wave="sine" .../>        a named template; may have <layer> children
//     <sound name="Coins" wave="square" .../>          one voice
//     <sound name="Win" instrument="bell"> <layer .../> <layer .../> </sound>
//                                                      with layers: the <sound> attributes are the
//                                                      defaults of each layer and do not sound alone
//     <music name="menuMusic" tempo="96" stepsPerBeat="4" swing="0.1" loop="true">
//       <track name="bass" instrument="bass" gate="0.8"> C3 - . C3 | G2 ... </track>
//     </music>
//   </sounds>
// A voice starts from `instrument` when given, else from its parent, else from the built-in defaults,
// and its attributes override that.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>

#include <pugixml.hpp>

#include "platform/audio/Synth.h"
#include "platform/core/NumberText.h"

namespace gh {
namespace {

#ifdef GH_DEFAULT_DATA_DIR
constexpr const char* kDefaultLibraryFile = GH_DEFAULT_DATA_DIR "/sounds/sounds.xml";
#else
constexpr const char* kDefaultLibraryFile = "data/sounds/sounds.xml";
#endif
// Rendering and length queries share this rate, so a length worked out without samples is in the
// same frames as the clip.
constexpr int kLibraryRate = 44100;

// Ties an attribute name to its inclusive limits and to the member it sets, so readAttribute()
// handles plain numbers with one loop. A new numeric attribute needs only a row in the table
// below.
struct NumberField {
    std::string_view name;
    double lo, hi;
    double SoundParams::*first;
    double SoundParams::*second;  // also set when non-null ("freq" sets both ends of the slide)
};

// Attributes are applied in the order they are written. With freq="440" endFreq="220" the pitch
// slides from 440 to 220; the other way round, freq comes last and sets both ends to 440.
constexpr NumberField kNumberFields[] = {
    {"attack", 0, 60, &SoundParams::attack, nullptr},
    {"decay", 0, 60, &SoundParams::decay, nullptr},
    {"sustain", 0, 1, &SoundParams::sustain, nullptr},
    {"release", 0, 60, &SoundParams::release, nullptr},
    {"length", 0.005, 60, &SoundParams::length, nullptr},
    {"freq", 1, 100000, &SoundParams::startFreq, &SoundParams::endFreq},
    {"startFreq", 1, 100000, &SoundParams::startFreq, nullptr},
    {"endFreq", 1, 100000, &SoundParams::endFreq, nullptr},
    {"vibratoDepth", 0, 24, &SoundParams::vibratoDepth, nullptr},
    {"vibratoRate", 0, 50, &SoundParams::vibratoRate, nullptr},
    {"duty", 0.05, 0.95, &SoundParams::duty, nullptr},
    {"volume", 0, 1, &SoundParams::volume, nullptr},
    {"arpeggioStep", 0.001, 60, &SoundParams::arpeggioStep, nullptr},
    {"cutoff", 20, 20000, &SoundParams::cutoffStart, &SoundParams::cutoffEnd},
    {"cutoffStart", 20, 20000, &SoundParams::cutoffStart, nullptr},
    {"cutoffEnd", 20, 20000, &SoundParams::cutoffEnd, nullptr},
    {"resonance", 0.3, 20, &SoundParams::resonance, nullptr},
    {"delay", 0, 60, &SoundParams::delay, nullptr},
    {"transpose", -48, 48, &SoundParams::transpose, nullptr},
    {"gain", 0, 4, &SoundParams::gain, nullptr},
};

struct NoteField {
    std::string_view name;
    double SoundParams::*first;
    double SoundParams::*second;
};

// These write the same members as the frequency attributes, so a note and a frequency on one
// element override each other, and the later one wins.
constexpr NoteField kNoteFields[] = {
    {"note", &SoundParams::startFreq, &SoundParams::endFreq},
    {"startNote", &SoundParams::startFreq, nullptr},
    {"endNote", &SoundParams::endFreq, nullptr},
};

std::optional<double> toNumber(std::string_view text) {
    const auto value = readDouble(text);
    // Infinities and NaN are turned away here, so the range checks of the callers deal with finite
    // values only.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<bool> toBool(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

std::optional<Waveform> toWaveform(std::string_view text) {
    if (text == "sine") return Waveform::Sine;
    if (text == "square") return Waveform::Square;
    if (text == "triangle") return Waveform::Triangle;
    if (text == "saw") return Waveform::Saw;
    if (text == "noise") return Waveform::Noise;
    return std::nullopt;
}

std::optional<FilterMode> toFilter(std::string_view text) {
    if (text == "none") return FilterMode::None;
    if (text == "lowpass") return FilterMode::LowPass;
    if (text == "highpass") return FilterMode::HighPass;
    if (text == "bandpass") return FilterMode::BandPass;
    return std::nullopt;
}

std::string formatNumber(double v) {
    // Stream output keeps limits short in messages: 0.5 and 4096, where std::to_string would print
    // 0.500000.
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads one XML document of sound descriptions and collects every problem with its line.
class SoundXmlReader {
public:
    // The text is kept as a view for counting lines, so the caller's string must outlive the
    // reader.
    SoundXmlReader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

    std::vector<std::string> errors;
    // The transparent comparison lets baseFor() look a name up as a string_view without building a
    // string.
    std::map<std::string, SoundParams, std::less<>> instruments;

    void error(std::ptrdiff_t offset, std::string_view entry, const std::string& message) {
        std::string line = std::to_string(lineAt(offset));
        std::string where = file_.empty() ? "line " + line : file_ + ":" + line;
        if (!entry.empty()) where += ": " + std::string(entry);
        errors.push_back(where + ": " + message);
    }

    void error(const pugi::xml_node& at, std::string_view entry, const std::string& message) {
        error(at.offset_debug(), entry, message);
    }

    void readInstrument(const pugi::xml_node& node) {
        std::string name = node.attribute("name").value();
        if (name.empty()) return error(node, "", "instrument without a name");
        if (instruments.count(name)) return error(node, name, "instrument defined twice; the first is kept");
        // The instrument is stored only after it has been read. It can therefore build on
        // instruments defined above it, but not on itself or on later ones.
        instruments.emplace(name, readVoiceWithLayers(node, Base{}, name, {"name"}));
    }

    SoundParams readSound(const pugi::xml_node& node, std::string_view entry) {
        return readVoiceWithLayers(node, Base{}, entry, {"name"});
    }

    // A bad attribute is reported and its default stays, so a pattern comes back whatever the
    // errors. Callers have to look at the error list as well.
    MusicPattern readMusic(const pugi::xml_node& node, std::string_view entry) {
        MusicPattern m;
        for (const pugi::xml_attribute& a : node.attributes()) {
            std::string_view key = a.name();
            std::string_view value = a.value();
            if (key == "name") continue;
            if (key == "loop") {
                if (auto b = toBool(value)) m.loop = *b;
                else error(node, entry, "loop: not true or false: '" + std::string(value) + "'");
            } else if (key == "stepsPerBeat" || key == "steps") {
                auto n = toNumber(value);
                const double hi = key == "steps" ? 4096 : 16;
                // Fractions are refused, not rounded: "4" passes for stepsPerBeat, while "4.5" and
                // "17" are reported.
                if (!n || *n != std::floor(*n) || *n < 1 || *n > hi) {
                    error(node, entry, std::string(key) + ": not a whole number 1.." + formatNumber(hi) + ": '" +
                                           std::string(value) + "'");
                    continue;
                }
                (key == "steps" ? m.steps : m.stepsPerBeat) = static_cast<int>(*n);
            } else if (key == "tempo") {
                readRanged(node, entry, key, value, 20, 400, m.tempo);
            } else if (key == "swing") {
                readRanged(node, entry, key, value, 0, 0.5, m.swing);
            } else if (key == "volume") {
                readRanged(node, entry, key, value, 0, 1, m.volume);
            } else {
                error(node, entry, "unknown attribute '" + std::string(key) + "'");
            }
        }
        for (const pugi::xml_node& child : node.children()) {
            // Text and comments between the tracks are passed over without an error.
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "track") {
                error(child, entry, "unexpected <" + std::string(child.name()) + "> in <music>");
                continue;
            }
            // A track with unreadable notes is left out, and the other tracks are kept.
            if (auto track = readTrack(child, entry)) m.tracks.push_back(std::move(*track));
        }
        return m;
    }

    // Writes out only when the value is a number within lo..hi, both included. On an error the
    // caller's earlier value survives, so it must be set beforehand.
    void readRanged(const pugi::xml_node& node, std::string_view entry, std::string_view key, std::string_view value,
                    double lo, double hi, double& out) {
        auto n = toNumber(value);
        if (!n) return error(node, entry, std::string(key) + ": not a number: '" + std::string(value) + "'");
        if (*n < lo || *n > hi)
            return error(node, entry,
                         std::string(key) + ": outside " + formatNumber(lo) + ".." + formatNumber(hi) + ": '" +
                             std::string(value) + "'");
        out = *n;
    }

private:
    int lineAt(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto end = text_.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text_.size()));
        return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
    }

    // Where a voice starts from. An instrument is a whole tree of voices written as if playing A4, so
    // attributes given where it is used apply to all its voices, "note" transposes it and "delay"
    // shifts it; a plain voice takes its attributes as they are.
    struct Base {
        SoundParams params;
        bool instrument = false;
    };

    Base baseFor(const pugi::xml_node& node, const Base& parent, std::string_view entry) {
        pugi::xml_attribute ref = node.attribute("instrument");
        // Without its own instrument a layer takes over the parent's base, flag included. A layer
        // inside a sound that names an instrument thus still follows the rules for instruments.
        if (!ref) return parent;
        auto it = instruments.find(std::string_view(ref.value()));
        // This is a copy, so overrides made where the instrument is used never reach the stored
        // template.
        if (it != instruments.end()) return Base{it->second, true};
        error(node, entry, "unknown instrument '" + std::string(ref.value()) + "'");
        // Going on with the parent lets the remaining attributes still be checked in the same
        // pass.
        return parent;
    }

    // Applies one attribute to an instrument's whole tree of voices. Notes become a transposition
    // and delays are added, so the intervals and timing between its voices survive; other settings
    // are written into each voice.
    void applyToInstrument(const pugi::xml_node& node, std::string_view entry, std::string_view key,
                           std::string_view value, SoundParams& p) {
        if (key == "note") {
            // Instruments are written as if playing note 69, so note 60 gives a transposition of
            // -9 semitones.
            if (auto note = noteFromName(value)) p.transpose = *note - 69;
            else error(node, entry, "note: not a note: '" + std::string(value) + "'");
            return;
        }
        if (key == "delay") {
            double shift = 0;
            readRanged(node, entry, key, value, 0, 60, shift);
            // Adding keeps the spacing: layers at 0.1 and 0.3 seconds with a delay of 0.5 move to
            // 0.6 and 0.8. After a bad value the shift is 0 and nothing moves.
            forEachVoice(p, [shift](SoundParams& v) { v.delay += shift; });
            return;
        }
        // These two are set on the top voice only. Copying them into the layers would overwrite
        // the values each layer has of its own.
        if (key == "transpose" || key == "gain") return readAttribute(node, entry, key, value, p);
        // readAttribute() returns nothing, so a longer error list is the sign of failure. Stopping
        // then keeps one bad value from being reported again for each layer.
        const std::size_t before = errors.size();
        readAttribute(node, entry, key, value, p);
        if (errors.size() != before) return;
        for (SoundParams& layer : p.layers)
            forEachVoice(layer, [&](SoundParams& v) { readAttribute(node, entry, key, value, v); });
    }

    // A voice read from the attributes of `node` over its base, without its <layer> children.
    Base readVoice(const pugi::xml_node& node, const Base& parent, std::string_view entry,
                   std::initializer_list<std::string_view> skip) {
        // The base is settled before any attribute is applied, so it does not matter where in the
        // element "instrument" stands.
        Base b = baseFor(node, parent, entry);
        for (const pugi::xml_attribute& a : node.attributes()) {
            std::string_view key = a.name();
            // The skipped names belong to the caller, such as name and gate of a track; without
            // this they would be reported as unknown.
            if (key == "instrument" || std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
            if (b.instrument)
                applyToInstrument(node, entry, key, a.value(), b.params);
            else
                readAttribute(node, entry, key, a.value(), b.params);
        }
        return b;
    }

    // With <layer> children the node's own attributes are only the layers' defaults: the result is a
    // silent carrier holding the layers, so a transposition or gain of one layer stays its own.
    SoundParams readVoiceWithLayers(const pugi::xml_node& node, const Base& parent, std::string_view entry,
                                    std::initializer_list<std::string_view> skip) {
        // Calls itself for each layer with these defaults as the parent, so settings pass down
        // through nested layers and each level can override them.
        Base defaults = readVoice(node, parent, entry, skip);
        SoundParams carrier;
        carrier.volume = 0;
        // The shortest length the "length" attribute allows, so the silent carrier itself takes
        // almost no time.
        carrier.length = 0.005;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "layer") {
                error(child, entry, "unexpected <" + std::string(child.name()) + "> in <" + node.name() + ">");
                continue;
            }
            // Nothing is skipped for a layer, so a name attribute on one is reported as unknown.
            carrier.layers.push_back(readVoiceWithLayers(child, defaults, entry, {}));
        }
        // Without layers the node's own attributes are the voice. With layers the defaults have
        // already gone into each one, and only the carrier is returned.
        return carrier.layers.empty() ? std::move(defaults.params) : carrier;
    }

    std::optional<MusicTrack> readTrack(const pugi::xml_node& node, std::string_view entry) {
        MusicTrack track;
        track.name = node.attribute("name").value();
        std::string where = std::string(entry) + (track.name.empty() ? "" : "/" + track.name);
        Base base;
        // The length of a track's voice when neither an instrument nor an attribute gives one. An
        // instrument replaces this base as a whole.
        base.params.length = 0.2;
        if (pugi::xml_attribute gate = node.attribute("gate")) readRanged(node, where, "gate", gate.value(), 0, 1, track.gate);
        std::string notes;
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_pcdata) notes += std::string(" ") + child.value();
        std::string problem;
        auto parsed = parseNotes(notes, problem);
        if (!parsed) {
            // Without notes the track cannot be used, so it is dropped and its other attributes
            // are not checked.
            error(node, where, "notes: " + problem);
            return std::nullopt;
        }
        track.notes = std::move(*parsed);
        // Only <layer> children remain once the text is taken; readVoiceWithLayers reports others.
        track.instrument = readVoiceWithLayers(node, base, where, {"name", "gate"});
        return track;
    }

    // Tries the number table, then the note table, then the attributes with a form of their own; a
    // name found in none of them is an error. Writes to this one voice only, and
    // applyToInstrument() repeats it over a tree.
    void readAttribute(const pugi::xml_node& node, std::string_view entry, std::string_view key,
                       std::string_view value, SoundParams& p) {
        for (const NumberField& f : kNumberFields) {
            if (key != f.name) continue;
            double v = p.*f.first;
            readRanged(node, entry, key, value, f.lo, f.hi, v);
            p.*f.first = v;
            if (f.second) p.*f.second = v;
            return;
        }
        for (const NoteField& f : kNoteFields) {
            if (key != f.name) continue;
            auto note = noteFromName(value);
            if (!note) return error(node, entry, std::string(key) + ": not a note: '" + std::string(value) + "'");
            // Equal temperament with note 69 at 440 Hz: twelve semitones double the frequency, so
            // note 81 gives 880 and note 57 gives 220.
            double freq = 440.0 * std::exp2((*note - 69) / 12.0);
            p.*f.first = freq;
            if (f.second) p.*f.second = freq;
            return;
        }
        if (key == "wave") {
            if (auto w = toWaveform(value)) p.wave = *w;
            else error(node, entry, "wave: not sine, square, triangle, saw or noise: '" + std::string(value) + "'");
        } else if (key == "filter") {
            if (auto f = toFilter(value)) p.filter = *f;
            else error(node, entry, "filter: not none, lowpass, highpass or bandpass: '" + std::string(value) + "'");
        } else if (key == "arpeggioLoop") {
            if (auto b = toBool(value)) p.arpeggioLoop = *b;
            else error(node, entry, "arpeggioLoop: not true or false: '" + std::string(value) + "'");
        } else if (key == "arpeggio") {
            readArpeggio(node, entry, value, p);
        } else if (key == "seed") {
            auto n = toNumber(value);
            // The range is checked before the cast because converting a double that does not fit
            // an unsigned is undefined. The upper limit is the largest 32-bit value.
            if (n && *n >= 0 && *n <= 4294967295.0 && *n == std::floor(*n)) p.seed = static_cast<unsigned>(*n);
            else error(node, entry, "seed: not a whole number: '" + std::string(value) + "'");
        } else {
            error(node, entry, "unknown attribute '" + std::string(key) + "'");
        }
    }

    void readArpeggio(const pugi::xml_node& node, std::string_view entry, std::string_view value, SoundParams& p) {
        // Steps are gathered apart from p, so a bad token leaves the earlier arpeggio whole. The
        // text "0 4 7" gives three steps; a value without tokens gives none and so clears an
        // inherited arpeggio.
        std::vector<double> steps;
        std::istringstream in{std::string(value)};
        std::string token;
        while (in >> token) {
            auto n = toNumber(token);
            if (!n || std::fabs(*n) > 48) {
                return error(node, entry, "arpeggio: not semitones -48..48: '" + token + "'");
            }
            steps.push_back(*n);
        }
        p.arpeggio = std::move(steps);
    }

    std::string_view text_;
    std::string file_;
};

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// Parses one standalone element of the given name.
template <class Read>
auto parseSingle(const std::string& xmlText, const char* element, std::string& error, Read read)
    -> std::optional<decltype(read(std::declval<SoundXmlReader&>(), pugi::xml_node{}))> {
    error.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    SoundXmlReader reader(xmlText, "");
    if (!parsed) {
        // The parser gives the offset where it stopped, which the reader turns into a line number.
        reader.error(parsed.offset, "", std::string("not XML: ") + parsed.description());
        error = joinLines(reader.errors);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != element) {
        reader.error(root, "", std::string("expected <") + element + ">");
        error = joinLines(reader.errors);
        return std::nullopt;
    }
    auto result = read(reader, root);
    error = joinLines(reader.errors);
    return result;
}

// Reads one child of the root in document order, so an instrument must stand above the sounds that
// use it. Sounds and music share one set of names, since both are looked up by name alone;
// instruments have their own.
void readTopLevel(SoundXmlReader& reader, const pugi::xml_node& node, std::vector<SoundDefinition>& out) {
    if (node.type() != pugi::node_element) return;
    std::string_view kind = node.name();
    if (kind == "instrument") return reader.readInstrument(node);
    if (kind != "sound" && kind != "music") return reader.error(node, "", "unexpected <" + std::string(kind) + ">");
    std::string name = node.attribute("name").value();
    if (name.empty()) return reader.error(node, "", "<" + std::string(kind) + "> without a name");
    bool taken = std::any_of(out.begin(), out.end(), [&](const SoundDefinition& d) { return d.name == name; });
    if (taken) return reader.error(node, name, "defined twice; the first is kept");
    if (kind == "sound")
        out.push_back({name, reader.readSound(node, name)});
    else
        out.push_back({name, reader.readMusic(node, name)});
}

#if defined(__EMSCRIPTEN__) || (defined(GH_SOUND_THREADS) && !GH_SOUND_THREADS)
constexpr bool kWorkerThreads = false;  // rendered only by soundLibraryStep() and on demand
#else
constexpr bool kWorkerThreads = true;
#endif
constexpr int kMostWorkers = 8;

// Nothing waits for the library as a whole any more, so a few workers suffice; the main thread keeps
// a core of its own where there are several.
int defaultWorkers() {
    if (!kWorkerThreads) return 0;
    // hardware_concurrency() may return 0 when the number is unknown, which counts as one core
    // here.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One core gives 1 worker, four cores give 3, and sixteen give 4.
    return std::clamp(cores - 1, 1, 4);
}

AudioClipPtr render(const SoundDefinition& d) {
    if (const auto* sound = std::get_if<SoundParams>(&d.definition)) return renderSound(d.name, *sound, kLibraryRate);
    return renderMusic(d.name, std::get<MusicPattern>(d.definition), kLibraryRate);
}

// Takes the same definition and rate as render(), but hands back a render that can be carried on
// in steps. Library::step() uses it to stay within its budget.
ClipRender startRender(const SoundDefinition& d) {
    if (const auto* sound = std::get_if<SoundParams>(&d.definition)) return ClipRender(d.name, *sound, kLibraryRate);
    return ClipRender(d.name, std::get<MusicPattern>(d.definition), kLibraryRate);
}

// Works the length out from the definition without making samples. It has to agree with what
// render() produces, or an unheard voice would end at another time than a heard one.
std::size_t framesOf(const SoundDefinition& d) {
    if (const auto* sound = std::get_if<SoundParams>(&d.definition)) return soundFrames(*sound, kLibraryRate);
    return musicFrames(std::get<MusicPattern>(d.definition), kLibraryRate);
}

// An entry without a clip is untouched, partly rendered or claimed. The fields are read and
// changed under Library::mutex; while an entry is claimed, the claiming thread also reads its
// definition outside the lock.
struct LibraryEntry {
    SoundDefinition sound;
    AudioClipPtr clip;                  // once rendered; never changes afterwards
    std::optional<std::size_t> frames;  // the clip's length, once asked for
    std::optional<ClipRender> partial;  // begun by soundLibraryStep(), finished by whoever comes next
    bool claimed = false;               // a thread is rendering it outside the lock
    bool wanted = false;                // in Library::need
};

// Entries are rendered in the order they are asked for (a scene names its sounds while it loads, so
// the first scene's come first), then the rest in file order: by worker threads in the background,
// or, without threads, in budgeted steps on the thread that calls soundLibraryStep(). A clip needed
// before its turn is rendered at once by the thread that needs it.
struct Library {
    std::mutex mutex;
    // Signalled whenever an entry gets its clip. It serves all entries, so a waiting thread must
    // look at its own entry again after waking.
    std::condition_variable rendered;
    std::string file = kDefaultLibraryFile;
    bool loaded = false;
    std::vector<LibraryEntry> entries;  // not resized while a worker runs
    // Indices into entries, so the list must be cleared together with them.
    std::vector<std::size_t> need;      // indices of entries, in the order they were asked for
    std::vector<std::string> errors;    // not yet taken by the caller
    int workers = defaultWorkers();
    std::vector<std::thread> threads;
    bool started = false;  // workers were started for these entries
    bool stopping = false;

    // The workers use this object's members and must end before it does. Destroying a std::thread
    // that was not joined would also terminate the program.
    ~Library() {
        std::unique_lock lock(mutex);
        stopWorkers(lock);
    }

    void loadLocked() {
        if (loaded) return;
        // Set before the file is opened, so a file that cannot be read is reported once and not
        // tried again on each call. Only setSoundLibraryFile() allows another load.
        loaded = true;
        entries.clear();
        need.clear();
        started = false;
        std::string shortName = std::filesystem::path(file).filename().string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            errors.push_back(shortName + ": cannot read '" + file + "'");
            return;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // All entries are added before the first worker can start, because growing the vector
        // would move entries that a worker is using. Definitions that could be read are kept even
        // when others had errors.
        for (SoundDefinition& d : parseSoundLibrary(text, shortName, errors)) entries.push_back({std::move(d), {}, {}, {}, false, false});
    }

    // Call with the mutex held. The pointer stays good until the entries are cleared, which
    // setSoundLibraryFile() does.
    LibraryEntry* find(std::string_view name) {
        for (LibraryEntry& e : entries)
            if (e.sound.name == name) return &e;
        return nullptr;
    }

    // Wanted entries come first, in the order they were asked for, then the rest in file order.
    // Null means that nothing is free to take, though claimed entries may still be rendering.
    LibraryEntry* nextToRender() {
        for (std::size_t i : need)
            if (!entries[i].clip && !entries[i].claimed) return &entries[i];
        for (LibraryEntry& e : entries)
            if (!e.clip && !e.claimed) return &e;
        return nullptr;
    }

    bool anyUnrendered() const {
        return std::any_of(entries.begin(), entries.end(), [](const LibraryEntry& e) { return !e.clip; });
    }

    // Renders an unclaimed entry without holding the lock (other entries go on meanwhile).
    void renderClaimed(LibraryEntry& e, std::unique_lock<std::mutex>& lock) {
        // Marked while the lock is still held, so no other thread can choose this entry once it is
        // released.
        e.claimed = true;
        // A render begun in steps is taken out of the entry and finished, so the work already done
        // is not repeated.
        std::optional<ClipRender> partial = std::exchange(e.partial, std::nullopt);
        lock.unlock();
        // Reads the definition without the lock. That works because definitions do not change
        // after loading and the entries stay in place while workers run.
        AudioClipPtr clip = partial ? partial->finish() : render(e.sound);
        lock.lock();
        // The clip is stored under the lock before the waiters are woken, so they find it when
        // they look again.
        e.clip = std::move(clip);
        e.claimed = false;
        rendered.notify_all();
    }

    AudioClipPtr clipNow(LibraryEntry& e, std::unique_lock<std::mutex>& lock) {
        // A loop is needed because the wake-up may be for another entry or come without a cause.
        // An entry nobody has claimed is rendered here by the calling thread, which blocks until
        // it is done.
        while (!e.clip) {
            if (e.claimed) rendered.wait(lock);  // a worker has it: it is the quickest way
            else renderClaimed(e, lock);
        }
        return e.clip;
    }

    void startWorkers() {
        // Later calls for the same entries return here, so it can be called on every request.
        if (started || workers <= 0) return;
        started = true;
        const auto left = static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [](const LibraryEntry& e) { return !e.clip; }));
        // No more threads are started than there are clips to make. Each one first waits for the
        // mutex, which the caller still holds.
        for (int w = 0; w < std::min(workers, left); ++w) threads.emplace_back([this] { work(); });
    }

    void work() {
        std::unique_lock lock(mutex);
        // The stop flag is looked at between entries only, so a render under way is always
        // completed. With nothing free the thread ends, and its handle stays in threads until
        // stopWorkers() joins it.
        while (!stopping) {
            LibraryEntry* e = nextToRender();
            if (!e) return;
            renderClaimed(*e, lock);
        }
    }

    // Waits for the entry each worker is on; the entries they did not reach stay unrendered.
    void stopWorkers(std::unique_lock<std::mutex>& lock) {
        stopping = true;
        // The handles are moved out under the lock, so no other call can join the same threads.
        std::vector<std::thread> running = std::exchange(threads, {});
        // A worker needs the mutex to store its clip and leave its loop. Joining with the lock
        // held would wait forever.
        lock.unlock();
        for (std::thread& t : running) t.join();
        lock.lock();
        stopping = false;
        // Lets startWorkers() start threads again for the entries left unrendered.
        started = false;
    }

    // One budgeted turn of rendering on the calling thread; true while entries are left.
    bool step(double budgetSeconds) {
        // A negative budget counts as 0. The loop tests the clock after its work, so each call
        // makes some progress even then.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, budgetSeconds));
        do {
            // Chosen anew on every pass, so a sound asked for meanwhile goes ahead of a
            // half-rendered one that nobody wants yet. The half-rendered one keeps its partial
            // state for later.
            LibraryEntry* e = nextToRender();
            if (!e) return false;
            if (!e->partial) e->partial.emplace(startRender(e->sound));
            // False means that no steps are left, and the clip can be taken.
            if (!e->partial->step()) {
                e->clip = e->partial->finish();
                e->partial.reset();
                rendered.notify_all();
            }
        } while (std::chrono::steady_clock::now() < deadline);
        return anyUnrendered();
    }
};

Library& library() {
    // Made on first use, which C++ guards against concurrent first calls. At exit its destructor
    // joins the workers.
    static Library instance;
    return instance;
}

std::atomic<bool>& soundsHeardFlag() {
    // Atomic and apart from the library's mutex, so asking never waits for a lock.
    static std::atomic<bool> heard{true};
    return heard;
}

}  // namespace

// Gives nullopt only for text that is not XML or has another root element. With bad attributes it
// still returns a sound, with those left out and listed in error, so a caller should check both.
std::optional<SoundParams> parseSoundParams(const std::string& xmlText, std::string& error) {
    return parseSingle(xmlText, "sound", error,
                       [](SoundXmlReader& r, const pugi::xml_node& n) { return r.readSound(n, n.attribute("name").value()); });
}

// Follows the same rule as parseSoundParams(): a returned pattern may come with errors, for
// instance when one of its tracks was dropped.
std::optional<MusicPattern> parseMusicPattern(const std::string& xmlText, std::string& error) {
    return parseSingle(xmlText, "music", error,
                       [](SoundXmlReader& r, const pugi::xml_node& n) { return r.readMusic(n, n.attribute("name").value()); });
}

// Text that is not XML or has the wrong root gives an empty list; otherwise each readable
// definition is returned and the rest are reported.
std::vector<SoundDefinition> parseSoundLibrary(const std::string& xmlText, const std::string& fileName,
                                               std::vector<std::string>& errors) {
    std::vector<SoundDefinition> out;
    SoundXmlReader reader(xmlText, fileName);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        reader.error(parsed.offset, "", std::string("not XML: ") + parsed.description());
    } else if (std::string_view(doc.document_element().name()) != "sounds") {
        reader.error(doc.document_element(), "", "expected <sounds>");
    } else {
        for (const pugi::xml_node& node : doc.document_element().children()) readTopLevel(reader, node, out);
    }
    // Appended, so messages the caller has already collected are kept.
    errors.insert(errors.end(), reader.errors.begin(), reader.errors.end());
    return out;
}

void setSoundLibraryFile(std::string path) {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    // The workers must be gone before the entries are cleared below, since they hold references
    // into them.
    lib.stopWorkers(lock);
    lib.file = std::move(path);
    // The new file is not read here but by the next call that needs the library. Clips that
    // sources already hold live on through their shared pointers.
    lib.loaded = false;
    lib.entries.clear();
    lib.need.clear();
}

void setSoundLibraryWorkers(int workers) {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    lib.stopWorkers(lock);
    // A negative number restores the default, 0 turns the workers off, and 20 becomes 8. A build
    // without threads gets 0 in every case.
    lib.workers = workers < 0 ? defaultWorkers() : kWorkerThreads ? std::min(workers, kMostWorkers) : 0;
    // Threads start again only if some sound has been asked for. Otherwise the first
    // soundLibraryWant() starts them.
    if (!lib.need.empty()) lib.startWorkers();
}

// Returns whether the name exists and puts it in line for rendering, without waiting for the clip.
bool soundLibraryWant(const std::string& name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    LibraryEntry* e = lib.find(name);
    if (!e) return false;
    // The flag keeps a name used by many sources from entering the list more than once; its first
    // place in the order counts.
    if (!e->wanted) {
        e->wanted = true;
        // The pointer's distance from the start of the vector is the entry's index.
        lib.need.push_back(static_cast<std::size_t>(e - lib.entries.data()));
    }
    lib.startWorkers();
    return true;
}

bool soundLibraryReady(const std::string& name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    const LibraryEntry* e = lib.find(name);
    // Only looks: a clip that is not there yet is neither started nor moved up in the order.
    return e && e->clip;
}

// Returns true while clips are still to be made, so a caller without workers can go on calling it,
// for instance once per frame.
bool soundLibraryStep(double budgetSeconds) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    if (lib.workers > 0) return lib.anyUnrendered();  // the workers have them
    return lib.step(budgetSeconds);
}

ClipLength soundLibraryLength(const std::string& name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    LibraryEntry* e = lib.find(name);
    if (!e) return {};
    // Worked out once and kept. A finished clip gives its length directly, and the definition is
    // used only before that.
    if (!e->frames) e->frames = e->clip ? e->clip->samples.size() : framesOf(e->sound);
    return {*e->frames, kLibraryRate};
}

void setSoundsHeard(bool heard) { soundsHeardFlag().store(heard); }

bool soundsHeard() { return soundsHeardFlag().load(); }

// May block while the clip is rendered here or by a worker. Null means the library has no such
// name.
AudioClipPtr soundLibraryClip(const std::string& name) {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    lib.loadLocked();
    LibraryEntry* e = lib.find(name);
    // The lock is passed along because clipNow() releases it while it renders or waits.
    return e ? lib.clipNow(*e, lock) : nullptr;
}

std::vector<std::string> soundLibraryNames() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    std::vector<std::string> names;
    for (const LibraryEntry& entry : lib.entries) names.push_back(entry.sound.name);
    return names;
}

// Loads first, so problems in the file show up even if nothing else has used the library. Each
// message is handed out once, as the list is emptied in the same step.
std::vector<std::string> takeSoundLibraryErrors() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.loadLocked();
    return std::exchange(lib.errors, {});
}

}  // namespace gh
