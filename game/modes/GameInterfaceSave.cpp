// GameInterface: saved games. One file per mode in the player's folder holds
// the interface's state, the level-up or no-moves sequence when one runs, the
// mode's own tail and the Board's record. A file is read whole and every field
// checked before the game is touched: a damaged, cut short, foreign or hostile
// file is deleted and the game simply starts fresh.
#include "modes/GameInterface.h"
#include "base/Translation.h"
#include "core/GameState.h"

#include "board/Animator_EscapingEye.h"
#include "board/Board.h"
#include "gui/Button.h"
#include "base/FileUtil.h"
#include "App.h"
#include "base/FieldReader.h"
#include "base/DiagnosticLog.h"
#include "modes/GameInterface_Mindbender.h"
#include "modes/GameInterface_Zen.h"
#include "base/IOBuffer.h"
#include "modes/Levelup.h"
#include "modes/NoMoves.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kSaveMagic = 48813;
// The version a game without a running application checks against.
const char* const kFallbackSaveVersion = "1.24";
// Wide enough for every value play produces, narrow enough that no later
// arithmetic on the value can overflow.
constexpr float kAny = 100000.0f;
constexpr int kAnyCount = 1000000;

// The interface's part of the record, read before anything is applied.
struct InterfaceRecord
{
    bool expert = false;
    int score = 0, scrambles = 0;
    float bottleFill = 0, bottleCapacity = 1, corkOffset = 0, bottleAngle = 0, veilAlpha = 0, levelFade = 1;
    int level = 1;
    float bottleShake = 0, bottleOffsetX = 0, bottleOffsetY = 0, speedBar = 0, speedIncrement = 0;
    bool speedWarned = false, speedWarned2 = false, speedOverflowed = false, bubbling = false, noBubbles = false;
    int fatState = 0;
    bool noHintUsed = true, noBadMove = true;
    int warningFreeLevels = 0, lockFreeLevels = 0;
    bool lockSeen = false;
    int marks[5] = {};

    bool hasLevelUp = false;
    float fadeCircle = 0, fadeDisplay = 0, fadeBonus = 0, fadeReady = 0;
    int levelPhase = 0, levelPhaseTicks = 0;
    float wobble = 0, drainPerTick = 0, marqueeAlpha = 0;
    int marqueeScroll = 0, bonusTotal = 0, bonusLevel = 1;
    float bonusShown = 0;
    int milestoneTicks = 0, chimeStep = 0;

    bool hasNoMoves = false;
    float panelX = 0, panelY = 0, buttonX = 0, buttonY = 0, pathPos = 0;
    int trailTicks = 0;
    float buttonTop = 0;
    int panelPhase = 0, panelPhaseTicks = 0, slideOut = 0;
    float alpha = 1;
};

}  // namespace

const char* GameInterface::SaveFileName(GameMode mode)
{
    switch (mode)
    {
    case GameMode::Classic: return "SAVEGAME-GLOOBPUZZLE.DAT";
    case GameMode::Speed: return "SAVEGAME-SPEEDGLOOB.DAT";
    case GameMode::Zen: return "SAVEGAME-ZENGLOOB.DAT";
    case GameMode::Mindbender: return "SAVEGAME-MINDBENDER.DAT";
    default: return "";
    }
}

bool GameInterface::SaveGame()
{
    // Every mode but the bonus mode keeps its game. A Classic or Speed game
    // without a move yet leaves the previous saved game alone.
    GameMode mode = State().mode;
    bool kept = mode == GameMode::Classic || mode == GameMode::Speed || mode == GameMode::Mindbender ||
                mode == GameMode::Zen;
    if (gameOver || !board || !kept || !savesOnLeave) return false;
    IOBuffer out;
    WriteRecord(out);
    std::string path = State().profiles.GetProfileFile(SaveFileName(mode));
    errno = 0;
    if (out.SaveToFile(path)) return true;
    ReportWriteFailure(path, errno);
    return false;
}

void GameInterface::WriteRecord(IOBuffer& out)
{
    // The board is brought to rest first; what pops on the way is scored but
    // not counted into the lifetime statistics.
    statisticsFrozen = true;
    board->SettleForSave();
    SettleModeForSave();
    statisticsFrozen = false;

    // Eyes still on their way are counted into the bottle.
    float fill = bottleFill;
    for (int i = 0; i < effects.Count(); i++)
        if (auto* eye = dynamic_cast<Animator_EscapingEye*>(effects.Get(i)); eye && eye->tag == Animator_EscapingEye::kTag)
            fill += eye->sparkling ? 10.0f : 1.0f;

    out.WriteInt(kSaveMagic);
    out.WriteString(State().saveVersion);
    out.WriteBool(State().difficulty == Difficulty::Expert);
    out.WriteInt(score);
    out.WriteInt(scrambles);
    out.WriteFloat(fill);
    out.WriteFloat(bottleCapacity);
    out.WriteFloat(corkOffset);
    out.WriteFloat(bottleAngle);
    out.WriteFloat(veilAlpha);
    out.WriteFloat(levelFade);
    out.WriteInt(level);
    out.WriteFloat(bottleShake);
    out.WriteFloat(bottleOffsetX);
    out.WriteFloat(bottleOffsetY);
    out.WriteFloat(speedBar);
    out.WriteFloat(speedIncrement);
    out.WriteBool(speedWarned);
    out.WriteBool(speedWarned2);
    out.WriteBool(speedOverflowed);
    out.WriteBool(bubbling);
    out.WriteBool(noBubbles);
    out.WriteInt(fatState);
    out.WriteBool(noHintUsed);
    out.WriteBool(noBadMove);
    out.WriteInt(warningFreeLevels);
    out.WriteInt(lockFreeLevels);
    out.WriteBool(lockSeen);
    for (int mark : bonusThresholds) out.WriteInt(mark);

    auto* sequence = dynamic_cast<Levelup*>(levelUp);
    auto* panel = dynamic_cast<NoMoves*>(noMoves);
    out.WriteBool(sequence != nullptr);
    out.WriteBool(panel != nullptr);
    if (sequence)
    {
        out.WriteFloat(sequence->fadeCircle);
        out.WriteFloat(sequence->fadeDisplay);
        out.WriteFloat(sequence->fadeBonus);
        out.WriteFloat(sequence->fadeReady);
        out.WriteInt(sequence->phase);
        out.WriteInt(sequence->phaseTicks);
        out.WriteFloat(sequence->wobble);
        out.WriteFloat(sequence->drainPerTick);
        out.WriteFloat(sequence->marqueeAlpha);
        out.WriteInt(sequence->marqueeScroll);
        out.WriteInt(sequence->bonusTotal);
        out.WriteInt(sequence->bonusLevel);
        out.WriteFloat(sequence->bonusShown);
        out.WriteInt(sequence->milestoneTicks);
        out.WriteInt(sequence->chimeStep);
    }
    if (panel)
    {
        Button* button = panel->ScrambleButton();
        out.WriteFloat(panel->panelX);
        out.WriteFloat(panel->panelY);
        out.WriteFloat(button ? button->rect.x : 0);
        out.WriteFloat(button ? button->rect.y : 0);
        out.WriteFloat(panel->pathPos);
        out.WriteInt(panel->trailTicks);
        out.WriteFloat(panel->buttonY);
        out.WriteInt(panel->phase);
        out.WriteInt(panel->phaseTicks);
        out.WriteInt(panel->slideOut);
        out.WriteFloat(panel->alpha);
    }
    WriteModeRecord(out);
    board->WriteRecord(out);
}

bool GameInterface::LoadGame()
{
    std::string path = State().profiles.GetProfileFile(SaveFileName(State().mode));
    if (path.empty() || !*SaveFileName(State().mode)) return false;
    IOBuffer in;
    if (!in.LoadFromFile(path)) return false;
    if (ReadRecord(in)) return true;
    SetSavedGameAside(path);
    return false;
}

namespace
{
// The interface's part of a saved game, read and checked; nothing is applied.
bool ReadInterfaceRecord(IOBuffer& in, const char* saveVersion, InterfaceRecord& r)
{
    FieldReader f(in);

    // Magic and version: the version is stored with its length counting the
    // closing zero, so a cut or a length that disagrees with the text is refused.
    if (in.ReadInt() != kSaveMagic) return false;
    int lengthAt = in.Position();
    String version = in.ReadString();
    if (in.PastEnd() || in.Position() != lengthAt + 4 + int(version.size()) + 1) return false;
    if (!EqualsNoCase(version, saveVersion)) return false;

    r.expert = f.Flag();
    r.score = f.Int(0, 2000000000);
    r.scrambles = f.Int(0, 99);
    r.bottleFill = f.Float(0, kAny);
    r.bottleCapacity = f.Float(1, kAny);
    r.corkOffset = f.Float(-kAny, kAny);
    r.bottleAngle = f.Float(-kAny, kAny);
    r.veilAlpha = f.Float(-kAny, kAny);
    r.levelFade = f.Float(-kAny, kAny);
    r.level = f.Int(1, kAnyCount);
    r.bottleShake = f.Float(-kAny, kAny);
    r.bottleOffsetX = f.Float(-kAny, kAny);
    r.bottleOffsetY = f.Float(-kAny, kAny);
    r.speedBar = f.Float(0, 10);
    r.speedIncrement = f.Float(0, 1);
    r.speedWarned = f.Flag();
    r.speedWarned2 = f.Flag();
    r.speedOverflowed = f.Flag();
    r.bubbling = f.Flag();
    r.noBubbles = f.Flag();
    r.fatState = f.Int(0, 2);
    r.noHintUsed = f.Flag();
    r.noBadMove = f.Flag();
    r.warningFreeLevels = f.Int(0, kAnyCount);
    r.lockFreeLevels = f.Int(0, kAnyCount);
    r.lockSeen = f.Flag();
    for (int& mark : r.marks) mark = f.Int(0, 2000000000);
    r.hasLevelUp = f.Flag();
    r.hasNoMoves = f.Flag();
    // The saved fill is the bottle (below its capacity) plus every eye still
    // flying, one unit each or ten for an eye of a group of six or more; a big
    // cascade settled on saving launches eyes by the dozen, so play can pass
    // the capacity by any number of bottles. The field's own range is the
    // bound; a fill at the mark ends the level once the game goes on.
    if (r.hasLevelUp)
    {
        r.fadeCircle = f.Float(-kAny, kAny);
        r.fadeDisplay = f.Float(-kAny, kAny);
        r.fadeBonus = f.Float(-kAny, kAny);
        r.fadeReady = f.Float(-kAny, kAny);
        r.levelPhase = f.Int(0, 10);
        r.levelPhaseTicks = f.Int(0, kAnyCount);
        r.wobble = f.Float(-kAny, kAny);
        r.drainPerTick = f.Float(-kAny, kAny);
        r.marqueeAlpha = f.Float(-kAny, kAny);
        r.marqueeScroll = f.Int(-kAnyCount, kAnyCount);
        r.bonusTotal = f.Int(0, 100000000);
        r.bonusLevel = f.Int(1, 10);
        r.bonusShown = f.Float(-1.0e9f, 1.0e9f);
        r.milestoneTicks = f.Int(0, kAnyCount);
        r.chimeStep = f.Int(0, kAnyCount);
    }
    if (r.hasNoMoves)
    {
        r.panelX = f.Float(-kAny, kAny);
        r.panelY = f.Float(-kAny, kAny);
        r.buttonX = f.Float(-kAny, kAny);
        r.buttonY = f.Float(-kAny, kAny);
        r.pathPos = f.Float(0, 1);
        r.trailTicks = f.Int(0, kAnyCount);
        r.buttonTop = f.Float(-kAny, kAny);
        r.panelPhase = f.Int(0, 8);
        r.panelPhaseTicks = f.Int(0, kAnyCount);
        r.slideOut = f.Int(-kAnyCount, kAnyCount);
        r.alpha = f.Float(-kAny, kAny);
    }
    return f.Good();
}
} // namespace

bool GameInterface::CheckRecord(IOBuffer& in, GameMode mode, const char* saveVersion)
{
    InterfaceRecord r;
    if (!ReadInterfaceRecord(in, saveVersion, r)) return false;
    bool tail = mode == GameMode::Zen          ? GameInterface_Zen::CheckModeRecord(in)
                : mode == GameMode::Mindbender ? GameInterface_Mindbender::CheckModeRecord(in)
                                               : true;
    if (!tail || in.PastEnd()) return false;
    BoardRecord boardRecord;
    if (!Board::ReadRecord(in, boardRecord)) return false;
    return in.Position() == in.Size();
}

bool GameInterface::SavedGameReadable(const std::string& path)
{
    // The file's name says whose game it is.
    GameMode mode = GameMode::Classic;
    bool known = false;
    for (GameMode m : {GameMode::Classic, GameMode::Speed, GameMode::Zen, GameMode::Mindbender})
    {
        const std::string name = SaveFileName(m);
        if (path.size() >= name.size() && EqualsNoCase(path.substr(path.size() - name.size()), name))
        {
            mode = m;
            known = true;
        }
    }
    if (!FileExists(path)) return false;
    IOBuffer in;
    const char* version = GameStateBound() ? State().saveVersion : kFallbackSaveVersion;
    if (known && in.LoadFromFile(path) && CheckRecord(in, mode, version)) return true;
    SetSavedGameAside(path);
    return false;
}

void GameInterface::SetSavedGameAside(const std::string& path)
{
    // Never deleted: the file stays beside, under a new name, and the player is told.
    String aside = SetFileAside(path);
    gLog.Write("Saved game %s could not be read; %s", ShownPath(path).c_str(),
               aside.empty() ? "it could not be set aside" : ("kept as " + ShownPath(aside)).c_str());
    if (aside.empty()) platform::RemoveFile(path);  // it would only be refused again at every start
    TellPlayer(aside.empty() ? String(Tr("Your saved game could not be read, so a new game starts."))
                             : Fill(Tr("Your saved game could not be read, so a new game starts. The file was kept "
                                       "as {1}."),
                                    ShownPath(aside)));
}

bool GameInterface::ReadRecord(IOBuffer& in)
{
    if (!board) return false;
    InterfaceRecord r;
    if (!ReadInterfaceRecord(in, State().saveVersion, r)) return false;
    if (!ReadModeRecord(in) || in.PastEnd()) return false;
    BoardRecord boardRecord;
    if (!Board::ReadRecord(in, boardRecord)) return false;
    // Bytes after the Board's record are no part of a game this version wrote.
    if (in.Position() != in.Size()) return false;

    // Everything checked: the game takes the record.
    State().difficulty = r.expert ? Difficulty::Expert : Difficulty::Casual;
    score = r.score;
    scrambles = scramblesShown = r.scrambles;
    bottleFill = r.bottleFill;
    bottleCapacity = r.bottleCapacity;
    // A level-up already under way keeps the bottle just below the mark, as
    // the eyes landing during it would have left it.
    if (r.hasLevelUp) bottleFill = std::min(bottleFill, bottleCapacity - 1);
    corkOffset = r.corkOffset;
    bottleAngle = r.bottleAngle;
    veilAlpha = r.veilAlpha;
    levelFade = r.levelFade;
    level = r.level;
    bottleShake = r.bottleShake;
    bottleOffsetX = r.bottleOffsetX;
    bottleOffsetY = r.bottleOffsetY;
    speedBar = r.speedBar;
    speedIncrement = r.speedIncrement;
    speedWarned = r.speedWarned;
    speedWarned2 = r.speedWarned2;
    speedOverflowed = r.speedOverflowed;
    bubbling = r.bubbling;
    noBubbles = r.noBubbles;
    fatState = r.fatState;
    noHintUsed = r.noHintUsed;
    noBadMove = r.noBadMove;
    warningFreeLevels = r.warningFreeLevels;
    lockFreeLevels = r.lockFreeLevels;
    lockSeen = r.lockSeen;
    std::copy(r.marks, r.marks + 5, bonusThresholds);
    undoStack.clear();
    // Rebuilds the score text (and pays a mark the score already passes).
    AddScore(0);

    board->ApplyRecord(boardRecord);
    if (r.hasLevelUp && !levelUp)
    {
        auto* sequence = new Levelup(this);
        sequence->fadeCircle = r.fadeCircle;
        sequence->fadeDisplay = r.fadeDisplay;
        sequence->fadeBonus = r.fadeBonus;
        sequence->fadeReady = r.fadeReady;
        sequence->phase = r.levelPhase;
        sequence->phaseTicks = r.levelPhaseTicks;
        sequence->wobble = r.wobble;
        sequence->drainPerTick = r.drainPerTick;
        sequence->marqueeAlpha = r.marqueeAlpha;
        sequence->marqueeScroll = r.marqueeScroll;
        sequence->bonusTotal = r.bonusTotal;
        sequence->bonusLevel = r.bonusLevel;
        sequence->bonusShown = r.bonusShown;
        sequence->milestoneTicks = r.milestoneTicks;
        sequence->chimeStep = r.chimeStep;
        // A sequence saved after it raised the level (the "Ready" sign) must
        // not raise it again: the saved level is already the new one.
        sequence->SetLevelRaised(Levelup::RaisedAt(r.levelPhase, r.fadeBonus));
        levelUp = sequence;
        app->gadgets.Add(sequence);
        // The sequence closes the doors as it starts; the saved doors stand.
        board->doorsPosition = boardRecord.doorsPosition;
        board->doorsClosing = boardRecord.doorsClosing;
        board->doorsOpening = boardRecord.doorsOpening;
    }
    if (r.hasNoMoves && !noMoves)
    {
        auto* panel = new NoMoves(this);
        noMoves = panel;
        app->gadgets.Add(panel);
        panel->panelX = r.panelX;
        panel->panelY = r.panelY;
        panel->pathPos = r.pathPos;
        panel->trailTicks = r.trailTicks;
        panel->buttonY = r.buttonTop;
        panel->phase = r.panelPhase;
        panel->phaseTicks = r.panelPhaseTicks;
        panel->slideOut = r.slideOut;
        panel->alpha = r.alpha;
        if (Button* button = panel->ScrambleButton())
        {
            button->rect.x = r.buttonX;
            button->rect.y = r.buttonY;
            // The scramble is already being spent.
            if (r.panelPhase >= 4)
            {
                button->hidden = true;
                button->disabled = true;
            }
        }
    }
    // A bottle that filled while the game was put away ends its level now.
    if (!levelUp && bottleFill >= bottleCapacity)
    {
        bottleFill = bottleCapacity - 1;
        AddToBottle(1);
    }
    BuildLevelBadge(level);
    // Classic and Speed move on one backdrop a level (NextLevel): the
    // continued game shows the backdrop of its level. A level-up that raised
    // the level but has not reached NextLevel yet moves it on itself.
    if (State().mode == GameMode::Classic || State().mode == GameMode::Speed)
    {
        bool movesOnItself = r.hasLevelUp && r.levelPhase < 9;
        int levelShown = level - (movesOnItself && Levelup::RaisedAt(r.levelPhase, r.fadeBonus) ? 1 : 0);
        backdropIndex = backdropFadeFrom = backdropFadeTo = (std::max(levelShown, 1) - 1) % 9;
        backdropFading = false;
        fadeOut = 1;
        fadeIn = 0;
    }
    ModeRecordApplied();
    // Leaving again saves again, even before the next move.
    savesOnLeave = true;
    resolveAfterLoad = State().mode != GameMode::Mindbender;
    return true;
}
