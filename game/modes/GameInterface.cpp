/*
 * Runs one game screen. It owns the Board, the hint and menu buttons, the effect and bubble lists,
 * the score, the bottle and the speed bar, and it answers the Board's reports of pops, caught
 * eyes, locks and dead ends. Points and eyes go through AddScore and AddToBottle, and a full
 * bottle starts LevelComplete, which opens a Levelup sequence. AwardTrophy queues trophies and
 * Update shows them one at a time, besides running the timers, effects and speed bar each tick.
 * Modal dialogs go through HoldUnderDialog and ResumeAfterDialog, and Kill writes the player's
 * records.
 */
#include "modes/GameInterface.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "base/Check.h"
#include "core/Resources.h"

#include "core/GameSettings.h"

#include "core/Command.h"
#include "core/Screens.h"
#include "modes/GameOver.h"
#include "dialogs/GameWillBeSaved.h"
#include "modes/TrophyAward.h"
#include "core/Trophies.h"

#include "effects/Animators.h"
#include "board/Animator_EscapingEye.h"
#include "modes/Animator_FreeEye.h"
#include "App.h"
#include "board/Board.h"
#include "gui/Button.h"
#include "core/Draw.h"
#include "core/IdleClock.h"
#include "base/FileUtil.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "gui/Keyboard.h"
#include "modes/Levelup.h"
#include "audio/Music.h"
#include "modes/NoMoves.h"
#include "base/Oscillator.h"
#include "dialogs/GameMenu.h"
#include "dialogs/YesNoDialog.h"
#include "modes/PauseOverlay.h"
#include "Platform.h"
#include "base/Random.h"
#include "render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every tuning value is held to the range the game is built for, whatever the
// file says: a hand-edited or damaged file can make a game odd, never overflow
// the arithmetic on it.
constexpr int kMostLevels = 10;
int TuningInt(Registry& tuning, const std::string& key, int lowest, int highest)
{
    return std::clamp(tuning.GetInt(key), lowest, highest);
}
float TuningFloat(Registry& tuning, const std::string& key, float lowest, float highest)
{
    float value = tuning.GetFloat(key);
    // std::clamp would pass a NaN through unchanged, so any non-finite value falls back to lowest.
    return std::isfinite(value) ? std::clamp(value, lowest, highest) : lowest;
}
int ExpertStartsAtLevel(Registry& tuning)
{
    // A level number from 1 to 10; callers subtract 1 to get how many levels Expert skips ahead.
    return TuningInt(tuning, "ClassicGloob::ExpertStartsAtLevel", 1, kMostLevels);
}
} // namespace

GameInterface::GameInterface() : app(gApp)
{
    // 1. Full screen; trophies only once some game reached level 3.
    SetRect(0.0f, 0.0f, 800.0f, 600.0f);
    debugName = "GameInterface";
    allowTrophies = Settings().AllowTrophies();
    bool expert = State().difficulty == Difficulty::Expert;

    // 2. Score marks that grant a scramble.
    const int casual[5] = {150000, 300000, 450000, 750000, 1000000};
    const int hard[5] = {300000, 600000, 900000, 1500000, 2000000};
    // Copies the five marks of the chosen table; AddScore zeroes each mark once it has granted its
    // scramble.
    std::copy(expert ? hard : casual, (expert ? hard : casual) + 5, bonusThresholds);

    // 3. Tuning data, read only, from the program folder.
    tuning.readOnly = true;
    tuning.Load("data\\gamedata.cfg");
    // Kept as an offset that EffectiveLevel and the Classic tuning lookup add: a setting of 4
    // gives 3, so Expert level 1 reads level 4's tuning.
    expertLevelOffset = ExpertStartsAtLevel(tuning) - 1;

    // 4. The player's trophies and lifetime counters.
    {
        Trophies::Record record;
        record.Load(State().profiles.GetProfileFile("INFO.CFG"));
        // Copies kCount + 1 entries because trophies are numbered from 1; AwardTrophy never uses
        // index 0.
        std::copy(record.owned, record.owned + Trophies::kCount + 1, trophiesOwned);
        // Lifetime totals continue from the profile; the Count methods raise them and
        // SaveProfileStatistics writes them back.
        totalPopped = record.totalPopped;
        totalPoppedFatties = record.totalPoppedFatties;
        totalPoppedSupers = record.totalPoppedSupers;
    }

    // 5. The Board and the two buttons.
    board = new Board(this);
    // Made before the buttons and mode settings below, which write its fields.
    AddChild(board);
    hintButton = new Button();
    hintButton->SetRect(75, 232, 80, 80);
    hintButton->Setup(this, Res().Strip("Textures\\HintButton"), 75, 232, nullptr, nullptr);
    menuButton = new Button();
    menuButton->SetRect(0, 550, 113, 49);
    menuButton->Setup(this, Res().Strip("Textures\\MainMenuButton"), 0, 550, nullptr, nullptr);
    // Ties each button to the Command that OnCommand switches on.
    SetCommands<Command>({{hintButton, Command::Hint}, {menuButton, Command::Menu}});

    // 6. Scrambles and this game's extra lock factor.
    scrambles = TuningInt(tuning, "ScrambleCount", 0, 99);
    extraLockFactor = 3 + gRandom.Get(6);

    // 7. Mode settings.
    GameMode mode = State().mode;
    if (mode == GameMode::Zen) board->fatAllowed = true;
    if (mode == GameMode::Speed)
    {
        speedBar = 0;
        speedIncrement = expert ? 0.0013f : 0.0008f;
    }
    if (mode == GameMode::Classic)
    {
        if (expert)
        {
            bottleCapacity *= 2;
            board->fatAllowed = true;
            board->lockChance = 15;
            board->allowedLocks = 2;
        }
        else
        {
            // NextLevel clears quickPreview, so it helps on the first level only.
            board->quickPreview = true;
        }
    }
    else if (mode == GameMode::Speed)
    {
        if (expert)
        {
            bottleCapacity *= 2;
            board->fatAllowed = true;
            speedIncrement = (0.0008f + 0.0004f) + 0.0001f;
        }
        else
        {
            board->quickPreview = true;
        }
    }

    // 8. The mode's music.
    if (Music* music = Res().GetMusic())
    {
        // Mindbender, Zen and Speed have their own themes; every other mode gets the Classic
        // theme.
        const char* song = mode == GameMode::Speed        ? "Speed Theme"
                           : mode == GameMode::Zen        ? "Zen Theme"
                           : mode == GameMode::Mindbender ? "Mindbender Theme"
                                                          : "Classic Theme";
        music->PlaySong(song, true);
    }

    // 9. Level tuning and the backdrop.
    LoadLevelTuning();
    if (mode == GameMode::Begloobed)
    {
        // The bonus mode moves the hint button down from y 232 to 325, grants no scrambles and
        // asks the Board to guarantee a move.
        backdropIndex = 4;
        hintButton->rect.y = 325;
        scrambles = 0;
        board->noMoveGuarantee = true;
    }
    else if (mode == GameMode::Zen)
    {
        backdropIndex = 4;
    }
    else
    {
        backdropIndex = 0;
    }
    // No fade is pending at start: both ends show the starting backdrop.
    backdropFadeFrom = backdropFadeTo = backdropIndex;
    scramblesShown = scrambles;
    scoreBlink = new Oscillator(15);
    TakeKeyboardFocus();
}

GameInterface::~GameInterface()
{
    // Set first: CatchEye returns before filling once this is set, which matters while the effects
    // below are deleted.
    destroying = true;
    TheScreens().ForgetGame(this);
    // The screens opened on top outlive this one by an update: cut their link first.
    if (auto* s = dynamic_cast<Levelup*>(levelUp)) s->Detach();
    if (auto* s = dynamic_cast<NoMoves*>(noMoves)) s->Detach();
    if (auto* s = dynamic_cast<GameOver*>(gameOver)) s->Detach();
    if (auto* s = dynamic_cast<PauseOverlay*>(pauseOverlay)) s->Close();
    for (Gadget* g : {noMoves, levelUp, gameOver})
        if (g) g->Kill();
    // The Board goes first: its hint arrow lives among this screen's effects.
    if (board)
    {
        RemoveChild(board);
        delete board;
        board = nullptr;
    }
    // Eyes still in flight end without filling the bottle.
    effects.DeleteAll();
    bubbles.DeleteAll();
    for (Button* b : {hintButton, menuButton})
    {
        RemoveChild(b);
        delete b;
    }
    if (Music* music = Res().GetMusic()) music->Stop();
    delete scoreBlink;
    // The badge sprite and its pixel image are owned here; BuildLevelBadge makes them.
    delete levelBadge;
    delete badgeImage;
}

void GameInterface::Kill()
{
    // The game is left (another screen replaces it): its records are written
    // now. When the whole application goes, SaveAll has written them already.
    if (!IsKilled() && !State().IsTearingDown())
    {
        SavePlayerRecords();
        Settings().Save();
    }
    Gadget::Kill();
}

void GameInterface::SavePlayerRecords()
{
    // Trophies won and not shown yet (the game ended first) still belong to the player.
    for (int n : pendingTrophies) Trophies::Store(State().profiles.GetProfileFile("INFO.CFG"), n);
    pendingTrophies.clear();
    Settings().SetAllowTrophies(allowTrophies);
    SaveProfileStatistics();
}

void GameInterface::SaveProfileStatistics()
{
    // The file is read again, so the trophies recorded during the game stay in it.
    Trophies::StoreCounters(State().profiles.GetProfileFile("INFO.CFG"), totalPopped, totalPoppedFatties, totalPoppedSupers);
}

int GameInterface::EffectiveLevel() const
{
    // On Expert with an offset of 3, level 2 reports 5.
    return level + (State().difficulty == Difficulty::Expert ? expertLevelOffset : 0);
}

bool GameInterface::ShowsDialog() const
{
    // True while a level-up, no-moves or game-over screen is open or a trophy is being shown;
    // PressHint refuses a hint then.
    return levelUp || noMoves || gameOver || trophyInProgress;
}

// Escaping eyes still in flight are bottle fill that has not arrived yet; ShowNoMoves counts them.
int GameInterface::EyesInFlight() const { return effects.CountByTag(Animator_EscapingEye::kTag); }

// ---------------------------------------------------------------------------
// Score, bottle, undo

void GameInterface::AddScore(int points)
{
    // Expert doubles every change, negative ones too: 500 points become 1000.
    int gained = int(points * (State().difficulty == Difficulty::Expert ? 2 : 1));
    score += gained;
    GameMode mode = State().mode;
    // Each mark grants one scramble and is zeroed, so it never grants twice. A jump past several
    // marks grants one per mark, up to a total of 3 held; a mark reached while 3 are held stays
    // armed for later.
    if (mode == GameMode::Classic || mode == GameMode::Speed)
        for (int& threshold : bonusThresholds)
            if (threshold != 0 && score >= threshold && scrambles < 3)
            {
                scrambles++;
                scrambleGainActive = true;
                scrambleGainTicks = 0;
                threshold = 0;
            }
    if (score < 0) score = 0;
    scoreText = String::Format("%d", score);
    if (gained > 0)
    {
        static const Color tints[5] = {Color(1, .5f, .5f), Color(.5f, 1, .5f), Color(.5f, .5f, 1), Color(1, .5f, 1),
                                       Color(1, 1, .5f)};
        scoreTint = tints[gRandom.Get(5)];
        // During a level-up the score only changes tint and does not blink.
        if (!levelUp)
        {
            // The score blinks for 70 ticks; state false makes DrawScore hide it, so each blink
            // starts hidden with the counter back at 0.
            scoreBlinkTicks = 70;
            if (scoreBlink)
            {
                scoreBlink->counter = 0;
                scoreBlink->state = false;
            }
        }
    }
}

void GameInterface::AddToBottle(float units)
{
    float before = bottleFill;
    bottleFill += units;
    // Capacity triggers LevelComplete only when the fill was below it before and no level-up or
    // trophy is under way. The fill is then parked at capacity - 1, so the bottle never rests
    // full: capacity 100, fill 98, add 5 gives 103, capped to 100, LevelComplete, then 99.
    if (!trophyInProgress && !levelUp && bottleFill >= bottleCapacity)
    {
        bottleFill = bottleCapacity;
        if (before != bottleCapacity) LevelComplete();
    }
    if (bottleFill >= bottleCapacity) bottleFill = bottleCapacity - 1;
    // Negative units can empty the bottle but never take it below 0.
    if (bottleFill < 0) bottleFill = 0;
}

// The fill is stored as an int, so 12.7 restores as 12.
void GameInterface::PushUndo() { undoStack.push_back({score, int(bottleFill)}); }

void GameInterface::DropUndo()
{
    if (!undoStack.empty()) undoStack.pop_back();
}

void GameInterface::PopUndo()
{
    if (undoStack.empty()) return;
    UndoEntry e = undoStack.back();
    undoStack.pop_back();
    score = e.score;
    bottleFill = float(e.bottleFill);
    // AddScore(0) rebuilds the score text without a blink; marks already spent stay spent even
    // though the score went back.
    AddScore(0);
}

void GameInterface::LevelComplete()
{
    if (trophyInProgress) return;
    board->RemoveHint();
    // In Speed mode the level trophies are checked first. If any is queued the level-up waits on
    // levelUpPending, and Update calls LevelComplete again once the queue has been shown.
    if (State().mode == GameMode::Speed)
    {
        if (lockFreeLevels > 1) AwardTrophy(Trophy::SpeedFreak);
        if (warningFreeLevels > 1) AwardTrophy(Trophy::SpeedMaster);
        if (!lockSeen && level > 4) AwardTrophy(Trophy::SpeedDemon);
        if (!pendingTrophies.empty())
        {
            levelUpPending = true;
            return;
        }
    }
    levelUpPending = false;
    board->CountSupers();
    auto* sequence = new Levelup(this);
    levelUp = sequence;
    // The sequence runs as its own gadget in the app; while levelUp is set, AddToBottle cannot
    // complete another level.
    app->gadgets.Add(sequence);
}

// ---------------------------------------------------------------------------
// Reports from the Board

void GameInterface::ShowNoMoves()
{
    if (noMoves) return;
    board->AdjustLockSkip(8);
    board->RemoveHint();
    // If the bottle will be full once the eyes in flight land, the level is about to end and no
    // panel opens: capacity 50, fill 47 and 3 eyes give 50 ≤ 50, so it returns. The lock skip and
    // the hint change above apply either way.
    if (bottleCapacity <= bottleFill + float(EyesInFlight())) return;
    auto* panel = new NoMoves(this);
    noMoves = panel;
    State().stats.noMoves++;
    app->gadgets.Add(panel);
    for (int i = 0; i < board->pieces.Count(); i++) static_cast<Gloob*>(board->pieces.Get(i))->Wake();
}

void GameInterface::AwardTrophy(Trophy trophy)
{
    const int index = TrophyNumber(trophy);
    // Ignored when trophies are off, without a board, out of the range 1..kCount, or already
    // owned, so each trophy is queued at most once.
    if (!allowTrophies || !board || index < 1 || index > Trophies::kCount || trophiesOwned[index]) return;
    trophiesOwned[index] = true;
    pendingTrophies.push_back(index);
    // After any other trophy, owning all but the collector awards the collector; the recursive
    // call stops at the kCollector return.
    if (index == Trophies::kCollector) return;
    for (int n = 1; n <= Trophies::kCount; n++)
        if (n != Trophies::kCollector && !trophiesOwned[n]) return;
    AwardTrophy(Trophy::Collector);
}

void GameInterface::ShowNextTrophy()
{
    // Precondition: the queue is not empty; Update checks that before calling.
    GLOOB_CHECK(!pendingTrophies.empty());
    board->CancelDrag();
    int n = pendingTrophies.front();
    pendingTrophies.erase(pendingTrophies.begin());
    trophyInProgress = true;
    auto* award = new TrophyAward(app, n);
    trophyAward = award;
    // Run returns when the award screen is done; meanwhile trophyInProgress keeps AddToBottle from
    // completing a level and makes LevelComplete return.
    award->Run();
    trophyAward = nullptr;
    trophyInProgress = false;
    board->noReactions = State().mode == GameMode::Begloobed;
    if (!gameOver)
    {
        // Unless the game has ended, the board is resolved again and Update is asked to open the
        // trophy room once play is quiet.
        board->ResolveBoard();
        trophyRoomDue = true;
    }
}

bool GameInterface::QuietForTrophyRoom() const
{
    // Every condition must hold: no screen over the game, no pending level-up, trophy, pause, menu
    // or screen change, and the board settled with every cell filled.
    return !levelUp && !noMoves && !gameOver && !levelUpPending && !trophyInProgress && !paused && !menuOpen &&
           !TheScreens().InTransition() && !board->IsFalling() && !board->IsDragging() && !board->IsSlidingBack() &&
           !board->refillPending && !board->scrambler && !board->AnyCellEmpty();
}

void GameInterface::PopCounter()
{
    poppedThisGame++;
    State().stats.pops++;
}

void GameInterface::CountPop()
{
    // While frozen, the lifetime total and the trophies tied to it stand still.
    if (statisticsFrozen) return;
    totalPopped++;
    // Checked on every pop past each mark; AwardTrophy ignores trophies already owned, so only the
    // first crossing queues one.
    if (totalPopped > 10000) AwardTrophy(Trophy::TenGrand);
    if (totalPopped > 100000) AwardTrophy(Trophy::HundredGrand);
    if (totalPopped > 1000000) AwardTrophy(Trophy::MillionPops);
}

void GameInterface::CountFatPop()
{
    // The session stat counts before the frozen check, the lifetime total after it.
    State().stats.fats++;
    if (statisticsFrozen) return;
    totalPoppedFatties++;
    if (totalPoppedFatties > 1000) AwardTrophy(Trophy::FatBlaster);
}

void GameInterface::CountSuperPop()
{
    State().stats.supers++;
    if (statisticsFrozen) return;
    totalPoppedSupers++;
    if (totalPoppedSupers > 1000) AwardTrophy(Trophy::GloobBomber);
}

void GameInterface::MarkFatSeen()
{
    // fatState goes 0 (none), 1 (seen), 2 (popped); seeing a fat gloob again never takes it back
    // from 2.
    if (fatState == 0) fatState = 1;
}

void GameInterface::MarkFatPopped() { fatState = 2; }

void GameInterface::ReduceSpeedBar(int popped)
{
    // Ignored once the bar has passed 1; UpdateSpeedBar drains it after an overflow.
    if (State().mode != GameMode::Speed || speedBar > 1) return;
    // Each pop takes 0.04165, so 24 pops clear a full bar (24 × 0.04165 ≈ 0.9996).
    speedBar = std::max(0.0f, speedBar - float(popped) * 0.04165f);
    // Falling below a mark re-arms its warning, so crossing it again warns again.
    if (speedWarned && speedBar < speedWarnAt) speedWarned = false;
    if (speedWarned2 && speedBar < speedWarn2At) speedWarned2 = false;
}

// ---------------------------------------------------------------------------
// What the Board asks of its host

ObjectManager& GameInterface::Effects() { return effects; }
GameMode GameInterface::Mode() const { return State().mode; }
Difficulty GameInterface::CurrentDifficulty() const { return State().difficulty; }
bool GameInterface::TipsOn() const { return State().showTips; }
bool GameInterface::ColorBlind() const { return State().colorBlind; }
bool GameInterface::ReducedMotion() const { return State().reducedMotion; }
bool GameInterface::OutfitsOn() const { return State().outfitsEnabled; }
uint32_t GameInterface::BoardSeed() const { return State().BoardSeed(); }
PlayStats& GameInterface::Stats() { return State().stats; }
void GameInterface::SetShake(float amount) { State().shake = amount; }

void GameInterface::CatchEye(float units, bool sparkling)
{
    // The bottling sound rises as the bottle fills.
    float f = bottleCapacity > 0 ? bottleFill / bottleCapacity : 0;
    // Pitch rate is 1 when empty and 1.144 at 80 % full, then rises faster: at full, 1 + 0.18 +
    // 0.4 = 1.58.
    float rate = 1 + 0.18f * f + (f > 0.8f ? 2 * (f - 0.8f) : 0);
    Res().PlaySound("sounds\\bottled", 1, rate);
    // Each catch adds 3 to the wobble, capped at 5; Update decays it by 10 % a tick.
    bottleShake = std::min(5.0f, bottleShake + 3);
    // A game going away fills nothing (its effects are being deleted).
    if (destroying) return;
    if (sparkling)
    {
        Res().PlaySound("sounds\\eyebonus");
        // A sparkling eye counts ten times its units.
        AddToBottle(units * 10);
    }
    else
    {
        AddToBottle(units);
    }
}

void GameInterface::LockAppeared()
{
    // Resets the lock-free streak that NextLevel counts; once set, lockSeen blocks the SpeedDemon
    // trophy.
    lockSeen = true;
    lockFreeLevels = 0;
}

// ---------------------------------------------------------------------------
// Levels and tuning

void GameInterface::LoadLevelTuning()
{
    // Reaching level 3 turns trophies on even if the settings had them off; Begloobed turns them
    // off again below.
    if (level > 2) allowTrophies = true;
    GameMode mode = State().mode;
    bool expert = State().difficulty == Difficulty::Expert;
    if (mode == GameMode::Classic)
    {
        // Tuning keys stop at level 10: Classic level 12, or Expert level 8 with an offset of 3,
        // reads level 10's values.
        int lookup = std::min(level + (expert ? expertLevelOffset : 0), kMostLevels);
        // Up to 14 either way at random: the tuned fill leaves room for that.
        bottleCapacity =
            float(TuningInt(tuning, String::Format("ClassicGloob::BottleFill_%d", lookup), 15, 10000) + gRandom.Get(15, true));
        board->lockChance = TuningInt(tuning, String::Format("ClassicGloob::ChanceToLock_%d", lookup), 0, 100);
        board->allowedLocks = TuningInt(tuning, String::Format("ClassicGloob::AllowedLocks_%d", lookup), 0, 36);
    }
    else if (mode == GameMode::Speed)
    {
        // Speed works out the Expert offset from the file again; it reads the same key as
        // expertLevelOffset.
        int offset = expert ? ExpertStartsAtLevel(tuning) - 1 : 0;
        int lookup = std::min(level + offset, kMostLevels);
        bottleCapacity = float(TuningInt(tuning, String::Format("SpeedGloob::BottleFill_%d", lookup), 1, 10000));
        // Kept to 0..1 per tick; a non-finite value becomes 0.
        speedIncrement = TuningFloat(tuning, String::Format("SpeedGloob::SpeedIncrement_%d", lookup), 0, 1);
    }
    else if (mode == GameMode::Begloobed)
    {
        board->fatAllowed = false;
        board->groupSupersAllowed = false;
        allowTrophies = false;
    }
    // Rebuilt for every level, also in modes that read no tuning.
    BuildLevelBadge(level);
}

void GameInterface::NextLevel()
{
    // Undo never reaches back across levels.
    undoStack.clear();
    // SetBackdrop takes 1-based numbers, so this fades from the current index to the next one;
    // index 8 wraps to 0.
    SetBackdrop(backdropIndex + 1, backdropIndex + 2);
    // Helps for the first level end here, and fat gloobs are allowed from now on; Begloobed's
    // LoadLevelTuning forbids them again.
    board->quickPreview = false;
    board->noMoveGuarantee = false;
    board->fatAllowed = true;
    board->lockSkip = 0;
    board->lockGraceMoves = 0;
    // Past effective level 5, each level lowers lockSkipChance by 10, or by 12 on Expert.
    if (EffectiveLevel() > 5)
        board->lockSkipChance -= State().difficulty == Difficulty::Expert ? 12 : 10;
    LoadLevelTuning();
    // These streaks count completed levels; a speed warning or a lock resets them, and the Speed
    // trophies need more than 1.
    warningFreeLevels++;
    lockFreeLevels++;
}

void GameInterface::SetBackdrop(int from, int to)
{
    fadeOut = 1;
    fadeIn = 0;
    backdropFading = true;
    // The double modulo keeps any input in 0..8: from 0 gives ((-1 % 9) + 9) % 9 = 8.
    backdropFadeFrom = ((from - 1) % 9 + 9) % 9;
    backdropFadeTo = ((to - 1) % 9 + 9) % 9;
}

void GameInterface::BuildLevelBadge(int forLevel)
{
    // The level number from the digit strips: the outline digits at half
    // opacity under the coloured ones, 20 pixels apart, centred in 90 x 45.
    Image* colorDigits = Res().CpuImage("Textures\\levelfont_color");
    Image* outlineDigits = Res().CpuImage("Textures\\levelfont_outline");
    delete badgeImage;
    badgeImage = new Image(90, 45);
    // If a strip is missing or empty, the new badge image is loaded into the sprite with no digits
    // drawn on it.
    if (colorDigits && outlineDigits && colorDigits->Width() > 0 && outlineDigits->Width() > 0)
    {
        String digits = String::Format("%d", forLevel);
        int count = int(digits.size());
        // Two digits start at 45 - 40 / 2 = 25, so they sit at x 25 and 45.
        int firstX = 45 - (count * 20) / 2;
        Image outline(90, 45);
        // Composites one cell of a strip holding ten equal digit cells with the 'over' rule on
        // straight alpha; columns outside the 90-pixel badge and rows past 45 are skipped.
        auto blit = [](Image& into, const Image& from, int cell, int dx, float opacity) {
            int cellWidth = from.Width() / 10;
            for (int y = 0; y < std::min(45, from.Height()); y++)
                for (int x = 0; x < cellWidth; x++)
                {
                    int tx = dx + x;
                    if (tx < 0 || tx >= 90) continue;
                    uint32_t src = from.Pixels()[size_t(y) * size_t(from.Width()) + size_t(cell * cellWidth + x)];
                    float a = float(src >> 24) / 255.0f * opacity;
                    if (a <= 0) continue;
                    uint32_t& dst = into.Pixels()[size_t(y) * 90 + size_t(tx)];
                    float da = float(dst >> 24) / 255.0f;
                    // Out alpha = a + da(1 - a); each colour is weighted by its alpha and divided
                    // back by the out alpha, with zero guarded. a = 0.5 over da = 1 gives 1.
                    float oa = a + da * (1 - a);
                    auto mix = [&](int shift) {
                        float s = float((src >> shift) & 255), d = float((dst >> shift) & 255);
                        return uint32_t(std::clamp((s * a + d * da * (1 - a)) / (oa > 0 ? oa : 1), 0.0f, 255.0f));
                    };
                    // Alpha sits in the top byte and the three colour bytes below it.
                    dst = (uint32_t(oa * 255) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
                }
        };
        for (int i = 0; i < count; i++) blit(outline, *outlineDigits, digits[size_t(i)] - '0', firstX + 20 * i, 1);
        // The outline layer is drawn at full strength into its own image and then halved as a
        // whole, before the coloured digits go over it: alpha 200 becomes 100.
        for (int y = 0; y < 45; y++)
            for (int x = 0; x < 90; x++)
            {
                uint32_t p = outline.Pixels()[y * 90 + x];
                uint32_t a = uint32_t(float(p >> 24) * 0.5f);
                badgeImage->Pixels()[y * 90 + x] = (a << 24) | (p & 0xFFFFFF);
            }
        for (int i = 0; i < count; i++) blit(*badgeImage, *colorDigits, digits[size_t(i)] - '0', firstX + 20 * i, 1);
    }
    // The sprite is made once and reloaded from the new image for each level.
    if (!levelBadge) levelBadge = new Sprite();
    levelBadge->LoadImage(*badgeImage);
}

void GameInterface::DrawLevelBadge(float centreX, float centreY)
{
    gGraphics.PushColor();
    // Update raises levelFade 0.02 a tick, so the badge takes 50 ticks to become opaque.
    gGraphics.SetAlpha(levelFade);
    Draw::Centered(levelBadge, centreX, centreY);
    gGraphics.PopColor();
}

// ---------------------------------------------------------------------------
// Input

void GameInterface::OnCommand(Gadget& sender)
{
    // Any button press stops the hint button's blink.
    hintBlinkTicks = 0;
    switch (CommandOf<Command>(sender))
    {
    case Command::Hint:
        // No hint while pieces fall or a scramble runs.
        if (board->IsFalling() || board->scrambler) return;
        if (!HintPriceAccepted()) return;
        noHintUsed = false;
        // The hint does not show yet: the button hides and the bottle shakes for 30 ticks, after
        // which Update shows the hint and releases the eyes.
        hintShakeActive = true;
        hintShakeTicks = 30;
        hintButton->disabled = true;
        hintButton->hidden = true;
        board->AdjustLockSkip(-3);
        break;
    case Command::Menu: OpenGameMenu(); break;
    }
}

// Marked for translation here and translated with Tr when asked.
const char* const GameInterface::kHintPriceQuestion =
    TrNoop("A hint takes back the points and the bottle progress of your last few moves.  Show a hint anyway?");

bool GameInterface::HintPriceAccepted()
{
    // Without moves to take back (or in the bonus mode, where no eyes escape)
    // a hint costs nothing and nothing needs saying.
    if (hintPriceTold || undoStack.empty() || State().mode == GameMode::Begloobed || !app) return true;
    // While a screen change runs or the menu is open, the hint is refused without asking.
    if (TheScreens().InTransition() || menuOpen) return false;
    // Set before asking, so even a refused question is not asked again this game.
    hintPriceTold = true;
    // The game holds still under the question, as under the in-game menu.
    HoldUnderDialog();
    auto* question = new YesNoDialog(app, true);
    question->picture = Res().Tex("Textures\\AreYouSure");
    question->SetText(Tr(kHintPriceQuestion));
    question->SetYesLoses();
    // A result of 1 means yes.
    const bool accepted = question->Run() == 1;
    // If the app began quitting during the question, the game stays held and the hint is refused.
    ResumeAfterDialog(!app->IsQuitting());
    return accepted && !app->IsQuitting();
}

void GameInterface::HoldUnderDialog()
{
    // menuOpen blocks a second menu or question while this one runs.
    menuOpen = true;
    DropKeyboardFocus();
    board->CancelDrag();
    board->SetHovered(nullptr);
    // Holds the game and any level-up or no-moves screen over it.
    for (Gadget* g : {static_cast<Gadget*>(this), noMoves, levelUp})
        if (g) g->Hold();
}

void GameInterface::ResumeAfterDialog(bool release)
{
    // With release false they stay held, for a game about to be left.
    if (release)
        for (Gadget* g : {static_cast<Gadget*>(this), noMoves, levelUp})
            if (g) g->Release();
    menuOpen = false;
    // Modifier releases went to the dialog.
    board->ResetKeys();
    TakeKeyboardFocus();
}

void GameInterface::OpenGameMenu()
{
    // A screen change is already on its way, or the menu is already up.
    if (TheScreens().InTransition() || menuOpen) return;
    HoldUnderDialog();
    auto* menu = new GameMenu(app);
    int leave = menu->Run();
    // A result of 1 from the menu means leave the game.
    const bool leaving = leave == 1 && !app->IsQuitting();
    if (leaving)
    {
        // Classic and Speed say that the game will be kept before it is saved.
        bool notice = savesOnLeave && !gameOver && (State().mode == GameMode::Classic || State().mode == GameMode::Speed);
        if (notice) (new GameWillBeSaved(app))->Run();
        // Quitting meanwhile has saved the game already.
        if (!app->IsQuitting())
        {
            SaveGame();
            TheScreens().StartTransition(ScreenOperation::MainMenu);
        }
    }
    // A game being left stays held until it goes.
    ResumeAfterDialog(!leaving);
}

void GameInterface::OnKeyDown(int key)
{
    // Escape first drops a picked line back; escapeTaken then stops the matching OnChar from
    // opening the menu, and the next Escape press or key-up clears it.
    if (key == platform::VkEscape && board->LinePicked())
    {
        board->DropLineBack();
        escapeTaken = true;
        return;
    }
    if (key == platform::VkEscape) escapeTaken = false;
    board->RouteKeyDown(key);
}

void GameInterface::OnKeyUp(int key)
{
    if (key == platform::VkEscape) escapeTaken = false;
    board->RouteKeyUp(key);
}

void GameInterface::PressHint()
{
    // The key path refuses in the same cases a click would fail, then notifies as if the hint
    // button were clicked.
    if (paused || ShowsDialog() || hintButton->disabled || hintButton->hidden) return;
    SendNotify(hintButton);
}

void GameInterface::OnChar(int key)
{
    // 27 is the Escape character.
    if (key == 27)
    {
        if (!escapeTaken) OpenGameMenu();
        return;
    }
    if (key == 'H' || key == 'h')
    {
        PressHint();
        return;
    }
    if (key == ' ' || key == 'P' || key == 'p')
    {
        board->CancelDrag();
        // -1 toggles the pause.
        SetPaused(-1);
    }
}

void GameInterface::SetPaused(int mode)
{
    board->SetHovered(nullptr);
    board->ResetKeys();
    // -1 toggles, 1 pauses and any other value resumes; a request that matches the current state
    // stops here, so the overlay is never made twice, though the hover and keys above are reset
    // anyway.
    bool want = mode == -1 ? !paused : mode == 1;
    if (want == paused) return;
    paused = want;
    if (Music* music = Res().GetMusic()) music->Pause(paused);
    for (Gadget* g : {static_cast<Gadget*>(this), noMoves, levelUp})
    {
        if (!g) continue;
        if (paused) g->Hold();
        else g->Release();
    }
    if (paused)
    {
        pauseOverlay = new PauseOverlay(this);
        app->gadgets.Add(pauseOverlay);
    }
    else if (pauseOverlay)
    {
        // The overlay is closed here, not deleted.
        static_cast<PauseOverlay*>(pauseOverlay)->Close();
        pauseOverlay = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Update

void GameInterface::Update()
{
    // 1. Speed-bar pause.
    if (speedPauseTicks > 0) speedPauseTicks--;

    // A game is worth keeping from its first move on; a loaded game pops what
    // stands once its screen is uncovered.
    if (board->movesMade > 0) savesOnLeave = true;
    if (resolveAfterLoad && !TheScreens().InTransition())
    {
        resolveAfterLoad = false;
        board->ResolveBoard();
        // The continued board is checked for a move like every settled one.
        board->settleCheckPending = true;
    }

    // 2. A newly won scramble blinks in.
    scramblesShown = scrambles;
    // Over 175 ticks the new scramble shows in three 25-tick flashes starting at 50, 100 and 150,
    // each with a sound; outside them the count shown is one less.
    if (scrambleGainActive)
    {
        scrambleGainTicks++;
        int t = scrambleGainTicks;
        if (t == 50 || t == 100 || t == 150) Res().PlaySound("sounds\\bonuslife");
        bool showNew = (t >= 50 && t < 75) || (t >= 100 && t < 125) || (t >= 150 && t < 175);
        if (!showNew) scramblesShown = scrambles - 1;
        if (t >= 175) scrambleGainActive = false;
    }

    // 3. Hint button blink.
    if (hintBlinkTicks > 0) hintBlinkTicks--;

    // 5. Backdrop cross-fade.
    if (backdropFading)
    {
        // At 0.01 a tick the fade takes 100 ticks, then the new backdrop becomes the current one.
        fadeOut -= 0.01f;
        fadeIn += 0.01f;
        if (fadeIn >= 1)
        {
            fadeIn = 1;
            fadeOut = 0;
            backdropFading = false;
            backdropIndex = backdropFadeTo;
        }
    }

    // 6. Bottle glow and the level number fade.
    bottleAlpha = bubbling ? std::min(0.75f, bottleAlpha + 0.01f) : 0.5f;
    // The bottle glow eases up to 0.75 while bubbling and snaps back to 0.5 otherwise.
    levelFade = std::min(1.0f, levelFade + 0.02f);

    // 7. Score blink; now and then the score spins.
    if (scoreBlinkTicks > 0)
    {
        scoreBlinkTicks--;
        // Two ticks before the blink ends a random draw may start a spin, which slides the score 2
        // pixels a tick for about 90 ticks.
        if (scoreBlinkTicks == 2 && gRandom.Get(3) == 0)
        {
            scoreSpin = true;
            scoreSpinOffset = 0;
            scoreSpinDirection = gRandom.Get(2) ? 1 : -1;
        }
    }
    if (scoreSpin)
    {
        scoreSpinOffset += 2;
        if (scoreSpinOffset > 178) scoreSpin = false;
    }

    // 8. Effects.
    effects.Update();

    // 9. Hint shake, then the hint itself.
    hintPulse = 0.5f + 0.5f * Draw::SinDeg(float(IdleClock::Now(IdleClock::kSlowStep)) * 3);
    // hintPulse swings between 0 and 1 with the slow idle clock and drives the halo. When the
    // shake ends, 20 free eyes fly outside Begloobed; every fourth is of kind 1, so five of them
    // each pop one undo entry, taking back the score and fill the hint price warns of.
    if (hintShakeActive)
    {
        if (--hintShakeTicks <= 0)
        {
            hintShakeActive = false;
            hintButton->disabled = false;
            hintButton->hidden = false;
            board->ShowHint();
            if (State().mode != GameMode::Begloobed)
            {
                if (bottleFill > 0) Res().PlaySound("sounds\\eyesescape");
                for (int i = 0; i < 20; i++) effects.Add(new Animator_FreeEye(this, i % 4 == 3 ? 1 : 0));
            }
        }
    }

    // 10. Speed bar.
    if (State().mode == GameMode::Speed && !trophyInProgress) UpdateSpeedBar();

    // 11. Bottle wobble.
    bottleShake *= 0.9f;
    // The wobble decays by 10 % a tick and snaps to 0 below 0.01.
    if (bottleShake < 0.01f) bottleShake = 0;
    // bubbleAngle wraps at 360.
    bubbleAngle = std::fmod(bubbleAngle + 0.45f, 360.0f);

    // 12. Bubbles in the bottle.
    int n = 2 + int(15 * bottleFill / std::max(1.0f, bottleCapacity));
    // The fuller the bottle, the likelier a new bubble each tick (n runs from 2 empty to 17 full);
    // bubbling adds an extra stream.
    if (!noBubbles && (gRandom.Get(300) < n || (bubbling && gRandom.Get(3) == 1)))
    {
        float ratio = std::clamp(bottleFill / std::max(1.0f, bottleCapacity), 0.0f, 1.0f);
        // Bubbles die at the liquid's surface: y 535 when empty and 376 when full (323 + 212 ×
        // 0.25), plus the bottle offset.
        float surface = 323 + 212 * (1 - ratio * 0.75f) + bottleOffsetY;
        bubbles.Add(new Animator_Starbubble(60 + float(gRandom.Get(110)) + bottleOffsetX, 520 + bottleOffsetY, surface));
    }
    bubbles.Update();

    // 13. Trophies won are shown one at a time; a level that ended while they
    // were queued ends now; after the awards the trophy room shows the last one.
    if (!trophyInProgress && !pendingTrophies.empty() && !app->IsQuitting())
    {
        // The return skips the level-up and trophy-room checks this tick; later ticks show the
        // next trophy or move on.
        ShowNextTrophy();
        return;
    }
    // A level-up held back for trophies runs now.
    if (levelUpPending && pendingTrophies.empty()) LevelComplete();
    // A finished game never opens the trophy room.
    if (gameOver) trophyRoomDue = false;
    if (trophyRoomDue && pendingTrophies.empty() && QuietForTrophyRoom())
    {
        trophyRoomDue = false;
        TheScreens().StartTransition(ScreenOperation::TrophyRoomOverGame);
    }
}

void GameInterface::UpdateSpeedBar()
{
    // While the start sign shows with goState 1, the bar does not grow.
    bool startHold = board->goEffect && board->goState == 1;
    // The bar grows only in play after the first drag, with no screen, scramble or pause in the
    // way, and not while draining after an overflow.
    bool mayGrow = !levelUp && !noMoves && !gameOver && !speedOverflowed && !board->scrambler && !startHold &&
                   board->dragStarted && !paused;
    if (mayGrow)
    {
        // speedPauseTicks, counted down in Update, holds the bar still without draining it.
        if (speedPauseTicks == 0) speedBar += speedIncrement;
        // The first warning plays a sound, shows the sign and breaks the warning-free streak;
        // ReduceSpeedBar re-arms it once the bar drops back below the mark.
        if (speedBar >= speedWarnAt && !speedWarned)
        {
            speedWarned = true;
            Res().PlaySound("sounds\\SpeedWarning");
            warningFreeLevels = 0;
            effects.Add(new Animator_Warning());
        }
        if (speedBar >= speedWarn2At) speedWarned2 = true;
        // Past 1.01 a random gloob locks and the bar drains 0.01 a tick until empty, about 101
        // ticks; only then can it grow again.
        if (speedBar >= 1.01f)
        {
            speedOverflowed = true;
            speedWarned = speedWarned2 = false;
            board->LockRandomGloob(true);
            board->settleCheckPending = true;
        }
    }
    else if (!paused)
    {
        // Pause freezes the bar entirely.
        speedBar -= 0.01f;
        if (speedBar < 0)
        {
            speedBar = 0;
            speedOverflowed = false;
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

void GameInterface::Draw()
{
    // Backdrop (cross-fading while the level changes).
    auto backdrop = [this](int index) { return Res().Tex(String::Format("Textures\\Backdrops\\bkg%d", index + 1)); };
    // The lambda takes a 0-based index; the backdrop textures are numbered from 1.
    gGraphics.ResetColor();
    if (backdropFading)
    {
        gGraphics.SetAlpha(fadeOut);
        Draw::TopLeft(backdrop(backdropFadeFrom), 0, 0);
        gGraphics.SetAlpha(fadeIn);
        Draw::TopLeft(backdrop(backdropFadeTo), 0, 0);
        gGraphics.ResetColor();
    }
    else
    {
        Draw::TopLeft(backdrop(backdropIndex), 0, 0);
    }
    DrawOverBackdrop();

    // Hint button halo and the button itself.
    if (State().mode != GameMode::Mindbender && !hintButton->hidden)
    {
        // Halo alpha runs from 0.5 to 0.35 as hintPulse goes from 0 to 1, while its scale grows
        // from 1.05 to 1.15.
        gGraphics.SetAlpha(1 - (0.5f + 0.15f * hintPulse));
        Draw::Centered(Res().Tex("Textures\\hintbutton_halo"), hintButton->rect.x + hintButton->rect.width / 2,
                       hintButton->rect.y + hintButton->rect.height / 2, 1.05f + 0.1f * hintPulse);
        gGraphics.ResetColor();
    }
    // Reset every frame; the blink forces frame 2 in every other 10-tick block.
    hintButton->forcedFrame = -1;
    // Reduced motion lights the hint button steadily instead of flashing it.
    if (hintBlinkTicks > 0 && ((hintBlinkTicks / 10) % 2 == 0 || ReducedMotion())) hintButton->forcedFrame = 2;

    // The marquee, the mode title and the score.
    Draw::TopLeft(Res().Tex("Textures\\Marquee"), 0, 0);
    GameMode mode = State().mode;
    // Mindbender 0, Zen 1, Classic 2, Speed 3, any other mode 4.
    int titleFrame = mode == GameMode::Mindbender ? 0 : mode == GameMode::Zen ? 1 : mode == GameMode::Classic ? 2
                     : mode == GameMode::Speed ? 3 : 4;
    Draw::Centered(Res().Strip("Textures\\gamemodetitle"), titleFrame, 116, 183);
    DrawScore();

    // Speed bar.
    if (mode == GameMode::Speed)
    {
        gGraphics.PushClip();
        // The clip width shows the fill: a half-full bar uncovers 177 of 354 pixels, and an
        // overflowing bar draws as full.
        gGraphics.SetClip(256, 557, 354.0f * std::min(speedBar, 1.0f), 30);
        Draw::TopLeft(Res().Tex("Textures\\SpeedBar"), 243, 552);
        gGraphics.PopClip();
        Draw::TopLeft(Res().Tex("Textures\\SpeedBarOverlay"), 255, 556);
    }
}

void GameInterface::DrawScore()
{
    // While blinking, the score is skipped on the oscillator's off phases.
    bool blinkHidden = scoreBlinkTicks > 0 && scoreBlink && !scoreBlink->state;
    if (blinkHidden) return;
    Font* font = Res().GetFont("Fonts\\texasled28");
    float width = Draw::TextWidth(font, scoreText);
    gGraphics.PushClip();
    gGraphics.SetClip(36, 113, 160, 36);
    gGraphics.SetColor(scoreTint, 1);
    // Right-aligned to x 194; text wider than 160 starts at 34 and is cut by the clip.
    float x = 194 - std::min(width, 160.0f);
    if (scoreSpin)
    {
        // Two copies 178 pixels apart slide sideways, so one scrolls out of the clip as the other
        // scrolls in, ending almost where the score began.
        float shift = -scoreSpinOffset * float(scoreSpinDirection);
        Draw::Text(font, scoreText, x + shift, 116);
        Draw::Text(font, scoreText, x + shift + 178.0f * float(scoreSpinDirection), 116);
    }
    else
    {
        Draw::Text(font, scoreText, x, 116);
    }
    gGraphics.ResetColor();
    gGraphics.PopClip();
}

void GameInterface::DrawBottle()
{
    // No bottle in Begloobed or Mindbender.
    if (State().mode == GameMode::Begloobed || State().mode == GameMode::Mindbender) return;
    float sx = 0, sy = 0;
    if (hintShakeActive)
    {
        // The shake uses gLookRandom, so drawing takes no numbers from gRandom.
        sx = float(gLookRandom.Get(5, true));
        sy = float(gLookRandom.Get(5, true));
    }
    float bx = bottleOffsetX + sx;
    // The wobble bobs 40 degrees per idle update, a full cycle every 9 updates, with bottleShake
    // as its height.
    float by = bottleOffsetY + sy + bottleShake * Draw::SinDeg(float(app->IdleUpdates()) * 40);
    Draw::TopLeft(Res().Tex("Textures\\bottle"), 7 + bx, 312 + by);
    float ratio = std::clamp(bottleFill / std::max(1.0f, bottleCapacity), 0.0f, 1.0f);
    // Normally the fill shows at most 75 % of the texture; while bubbling, a bottle a fifth full
    // already shows brim-full.
    float shown = bubbling ? std::min(1.0f, ratio * 5) : ratio * 0.75f;
    if (bubbling)
    {
        gGraphics.SetAlpha(bottleAlpha + 0.25f);
    }
    Draw::BottomPart(Res().Tex("Textures\\BottleFill"), 33 + bx, 323 + by, shown);
    gGraphics.ResetColor();
    bubbles.Draw();
    // The cork is centred on x 115.
    Draw::TopLeft(Res().Tex("Textures\\Cork"), 115 + bx - float(Draw::Width(Res().Tex("Textures\\Cork"))) / 2,
                  317 + by + corkOffset);
}

void GameInterface::DrawOverlay()
{
    // Above the Board: the veil of the level-up, the effects, the bottle, the start sign.
    if (veilAlpha > 0)
    {
        // During a level-up the veil is the turning spiral; otherwise it is a black fill.
        if (auto* sequence = dynamic_cast<Levelup*>(levelUp))
        {
            gGraphics.SetAlpha(veilAlpha);
            Draw::Centered(Res().Tex("Textures\\Spiral"), 480, 300, 4.4f, sequence->spiralAngle);
        }
        else
        {
            gGraphics.SetColor(0, 0, 0, veilAlpha);
            gGraphics.FillRect(0, 0, 800, 600);
        }
        gGraphics.ResetColor();
    }
    // Effects draw before the bottle, so the bottle covers them.
    effects.Draw();
    DrawBottle();
    if (board && board->goEffect && board->goAlpha > 0)
    {
        gGraphics.SetAlpha(std::min(1.0f, board->goAlpha));
        Draw::Centered(Res().Tex("Textures\\Go"), board->rect.x + 240, board->rect.y + 240);
        gGraphics.ResetColor();
    }
}

// ---------------------------------------------------------------------------
// Developer keys (only while cheats are on)

void GameInterface::CheatKeys()
{
    using namespace platform;
    int column, row;
    // For a fat part, the stored offsets lead to the fat gloob's own cell, so the keys act on the
    // whole fat gloob.
    Gloob* g = board->PieceUnderMouse(column, row);
    if (g && g->fatPart)
    {
        column += int(g->partOffsetX);
        row += int(g->partOffsetY);
        g = board->cells[column][row];
    }
    bool f2 = gKeyboard.IsDown(KeyF2), f3 = gKeyboard.IsDown(KeyF3);
    if (gKeyboard.IsDown(KeyF1) || f2 || f3)
    {
        // A function key held and a digit pressed awards that trophy.
        for (int d = 0; d <= 9; d++)
            if (gKeyboard.WasPressed(d == 0 ? Key0 : Key1 + d - 1))
            {
                platform::Beep();
                // F1 with digit d awards trophy d (0 meaning 10), F2 adds 10 and F3 adds 20: F2
                // with 3 gives 13.
                AwardTrophy(Trophy((d == 0 ? 10 : d) + (f2 ? 10 : 0) + (f3 ? 20 : 0)));
                return;
            }
    }
    // Tab cycles the colour through 0..7.
    if (gKeyboard.WasPressed(KeyTab) && g) g->color = g->color >= 7 ? 0 : g->color + 1;
    if (gKeyboard.WasPressed(KeyR) && g) g->color = g->color == kRainbow ? 1 : kRainbow;
    if (gKeyboard.WasPressed(KeyD) && g) g->GiveOutfit();
    if (gKeyboard.WasPressed(KeyB) && g) g->super = !g->super;
    if (gKeyboard.WasPressed(KeyL) && g) g->locked = !g->locked;
    bool quiet = !noMoves && !gameOver && !levelUp;
    if (gKeyboard.WasPressed(KeyX) && quiet) ShowNoMoves();
    // The fill goes one under capacity, then one unit tops it up, taking the normal level-complete
    // path.
    if (gKeyboard.WasPressed(KeyU) && quiet)
    {
        bottleFill = bottleCapacity - 1;
        AddToBottle(1);
    }
    if (gKeyboard.WasPressed(KeyF))
    {
        // If any fat gloob exists, all fat marks are cleared; otherwise the gloob under the mouse
        // becomes the top-left of a 2 × 2 fat gloob, which needs its column and row to be 4 or
        // less.
        if (board->HasFatGloob())
        {
            for (int i = 0; i < board->pieces.Count(); i++)
            {
                auto* piece = static_cast<Gloob*>(board->pieces.Get(i));
                piece->fat = piece->fatPart = false;
                piece->partOffsetX = piece->partOffsetY = 0;
            }
        }
        else if (g && column <= 4 && row <= 4)
        {
            g->fat = true;
            const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            for (const auto& o : offs)
                if (Gloob* part = board->cells[column + o[0]][row + o[1]])
                {
                    part->fatPart = true;
                    part->partOffsetX = float(-o[0]);
                    part->partOffsetY = float(-o[1]);
                    part->color = g->color;
                }
        }
    }
    // Toggles between 4 and 8 colours.
    if (gKeyboard.WasPressed(Key4)) gGloobColorCount = gGloobColorCount == 8 ? 4 : 8;
    // Paints a diagonal pattern with colour (2c + r) mod 8: column 2, row 3 gets 7.
    if (gKeyboard.WasPressed(Key0))
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
                if (board->cells[c][r]) board->cells[c][r]->color = (2 * c + r) % 8;
}
