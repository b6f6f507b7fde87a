// The game application's journals and replays: every game is recorded as it
// begins (to the player's folder, and to --record's file), and a replay
// plays a journal's events into a game begun exactly as the recorded one was.
#include "app/GloobApp.h"

#include "base/Translation.h"
#include "app/CrashReport.h"
#include "app/JournalRecorder.h"
#include "app/StateHash.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "base/Random.h"
#include "core/Draw.h"
#include "core/Journal.h"
#include "core/JournalIndex.h"
#include "board/Board.h"
#include "modes/GameInterface.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "PlatformCrash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// The games a player keeps besides those behind a high score.
constexpr int kKeptGames = 20;
// A player file larger than this is not copied into a journal (none is, in play).
constexpr size_t kLargestPlayerFile = 256 * 1024;
const char kJournalFolder[] = "Journals";
const char kJournalSuffix[] = ".journal";

std::vector<Journal::ScoreEntry> Entries(const HighScoreList& list)
{
    std::vector<Journal::ScoreEntry> entries;
    for (int i = 0; i < list.GetCount(); i++) entries.push_back({list.GetName(i), list.GetScore(i)});
    return entries;
}

void Restore(HighScoreList& list, const std::vector<Journal::ScoreEntry>& entries)
{
    list.SetSize(int(entries.size()));
    for (const Journal::ScoreEntry& e : entries) list.Insert(e.name, e.score);
}

// "game-000042.journal" -> 42; -1 for any other name.
long JournalNumber(const std::string& name)
{
    const std::string prefix = "game-", suffix = kJournalSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}
} // namespace

String GloobApp::GetExtraInfo()
{
    // The game in progress, for the crash report (which reads the file).
    if (!recorder || !recorder->Active()) return {};
    // The crash handler writes the update the fault came in for "%UPDATE%".
    return "<JOURNAL>" + platform::ResolvePath(recorder->Paths().front()) +
           "</JOURNAL><JOURNAL_UPDATE>%UPDATE%</JOURNAL_UPDATE>";
}

std::vector<std::string> GloobApp::JournalPaths() const
{
    return recorder ? recorder->Paths() : std::vector<std::string>();
}

void GloobApp::GameStarting()
{
    // A game replaced by the next one at once ("play again") ends here.
    if (game) GameEnding();
    recorder->Close();
    if (IsReplay())
    {
        // A replay plays one game; what its player starts after it is not replayed.
        if (replayBegun) return;
        const Journal::Header& h = options.replay->header;
        gRandom.RestoreState(h.sharedRandom.data());
        BeginBoardSeeds(h.boardSeedStart);
        replayBegun = true;
        replayNext = 0;
        journalStart = playedUpdates;
        SeedReplayLook();
        return;
    }
    Journal::Header h;
    h.programVersion = GLOOB_VERSION;
    h.mode = int(mode);
    h.difficulty = int(difficulty);
    h.launchSeed = seed;
    h.boardSeedStart = BeginBoardSeeds();
    h.sharedRandom.resize(Random::kStateWords);
    gRandom.SaveState(h.sharedRandom.data());
    h.showTips = showTips;
    h.colorBlind = colorBlind;
    h.reducedMotion = reducedMotion;
    h.firstGame = firstGame;
    h.begloobedUnlocked = begloobedUnlocked;
    h.outfitsEnabled = outfitsEnabled;
    h.resumed = resume;
    h.openedByTransition = inGameUpdate;
    const String folder = profiles.GetProfileFolder();
    h.playerName = profiles.GetCurrentName();
    h.classicScores = Entries(classicList);
    h.speedScores = Entries(speedList);
    for (const platform::FolderEntry& entry : platform::ListFolder(folder))
    {
        std::vector<uint8_t> bytes;
        if (entry.folder || !platform::ReadWholeFile(folder + "\\" + entry.name, bytes, kLargestPlayerFile + 1) ||
            bytes.size() > kLargestPlayerFile || h.playerFiles.size() >= Journal::kMaxFiles)
            continue;
        h.playerFiles.push_back({entry.name, std::string(bytes.begin(), bytes.end())});
    }
    // The player's own copy, numbered after the newest kept.
    const String journals = folder + "\\" + kJournalFolder;
    MakeFolders(journals + "\\");
    long newest = 0;
    for (const platform::FolderEntry& entry : platform::ListFolder(journals))
        newest = std::max(newest, JournalNumber(entry.name));
    char name[40];
    std::snprintf(name, sizeof name, "game-%06ld%s", newest + 1, kJournalSuffix);
    std::vector<std::string> paths{journals + "\\" + name};
    // --record takes the run's first game.
    if (!options.recordFile.empty() && !recordFileUsed)
    {
        paths.push_back(options.recordFile);
        recordFileUsed = true;
    }
    recorder->Begin(h, paths);
    journalStart = playedUpdates;
    // A crash from now on names this game's journal in its report.
    if (!options.headless) platform::SetCrashDescription(CrashReport::DescriptionFor(*this));
    PruneJournals(journals);
}

void GloobApp::PruneJournals(const std::string& journals)
{
    std::vector<std::pair<long, std::string>> games;
    for (const platform::FolderEntry& entry : platform::ListFolder(journals))
        if (long n = JournalNumber(entry.name); n >= 0 && !entry.folder) games.push_back({n, entry.name});
    std::sort(games.begin(), games.end());
    const std::vector<std::string> kept = KeptJournals();
    for (size_t i = 0; i + kKeptGames < games.size(); i++)
    {
        const std::string path = journals + "\\" + games[i].second;
        if (std::find(kept.begin(), kept.end(), path) == kept.end()) platform::RemoveFile(path);
    }
}

Journal::Ending GloobApp::EndingNow(int update, bool closed) const
{
    Journal::Ending e;
    e.update = update;
    e.closed = closed;
    e.score = game ? game->score : 0;
    e.level = game ? game->level : 0;
    // The game's own moves: the run's statistics count the games before it too.
    e.moves = game && game->board ? game->board->movesMade : 0;
    e.stateHash = GameStateHash(*this);
    return e;
}

void GloobApp::GameEnding()
{
    // Going away, the application writes nothing: a game it had not ended
    // (quitting ends it) keeps its journal as it stands.
    if (IsTearingDown())
    {
        recorder->Drop();
        return;
    }
    if (IsReplay())
    {
        if (replayBegun && !replayOver) EndReplay(EndingNow(JournalClock(), true), false);
        return;
    }
    if (!recorder->Active()) return;
    const Journal::Ending e = EndingNow(JournalClock(), true);
    lastJournal = recorder->Paths().front();
    recorder->End(e);
    KeepJournalForScore(lastJournal);
    if (!options.headless) platform::SetCrashDescription(CrashReport::DescriptionFor(*this));
}

void GloobApp::JournalQuitting()
{
    if (IsReplay())
    {
        if (replayBegun && !replayOver) EndReplay(EndingNow(inUpdate ? JournalClock() : JournalClock() + 1, false), false);
        return;
    }
    // Quitting with the game on screen: the journal ends where the state is
    // taken, at the start of the update that would have come next.
    if (recorder->Active() && game)
    {
        lastJournal = recorder->Paths().front();
        recorder->End(EndingNow(inUpdate ? JournalClock() : JournalClock() + 1, false));
    }
    recorder->Close();
}

void GloobApp::RecordEvent(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    using namespace platform;
    Journal::Event e;
    e.update = JournalClock();
    // The point as the game will see it: window pixels through the letterbox.
    const Point logical = gGraphics.WindowToLogical(int16_t(lParam & 0xFFFF), int16_t(lParam >> 16));
    e.x = logical.x;
    e.y = logical.y;
    switch (message)
    {
    case MsgMouseMove: e.kind = Journal::Kind::MouseMove; break;
    case MsgLButtonDown: e.kind = Journal::Kind::ButtonDown; e.a = 0; break;
    case MsgRButtonDown: e.kind = Journal::Kind::ButtonDown; e.a = 1; break;
    case MsgMButtonDown: e.kind = Journal::Kind::ButtonDown; e.a = 2; break;
    case MsgLButtonUp: e.kind = Journal::Kind::ButtonUp; e.a = 0; break;
    case MsgRButtonUp: e.kind = Journal::Kind::ButtonUp; e.a = 1; break;
    case MsgMButtonUp: e.kind = Journal::Kind::ButtonUp; e.a = 2; break;
    case MsgLButtonDblClk: e.kind = Journal::Kind::DoubleClick; e.a = 0; break;
    case MsgRButtonDblClk: e.kind = Journal::Kind::DoubleClick; e.a = 1; break;
    case MsgMButtonDblClk: e.kind = Journal::Kind::DoubleClick; e.a = 2; break;
    case MsgMouseWheel: e.kind = Journal::Kind::Wheel; e.a = int16_t(wParam >> 16); e.x = e.y = 0; break;
    case MsgKeyDown: e.kind = Journal::Kind::KeyDown; e.a = int(wParam & 0xFFFF); e.x = e.y = 0; break;
    case MsgKeyUp: e.kind = Journal::Kind::KeyUp; e.a = int(wParam & 0xFFFF); e.x = e.y = 0; break;
    case MsgChar: e.kind = Journal::Kind::Character; e.a = int(wParam & 0xFFFF); e.x = e.y = 0; break;
    default: return;  // nothing the game reads
    }
    recorder->Add(e);
}

void GloobApp::RecordInactive()
{
    if (IsReplay() || !recorder->Active()) return;
    Journal::Event e;
    e.kind = Journal::Kind::Inactive;
    // Between updates it counts for the next one, whose input comes after it.
    e.update = inUpdate ? JournalClock() : JournalClock() + 1;
    recorder->Add(e);
}

void GloobApp::ApplyReplaySetup()
{
    const Journal::Header& h = options.replay->header;
    if (!h.playerName.empty())
    {
        profiles.AddProfile(h.playerName);
        profiles.Save();
    }
    const String folder = profiles.GetProfileFolder();
    MakeFolders(folder + "\\");
    for (const Journal::PlayerFile& f : h.playerFiles)
        if (!platform::WriteWholeFileAtomic(folder + "\\" + f.name, f.bytes.data(), f.bytes.size()))
            gLog.Write("Replay: cannot write the player's file %s", f.name.c_str());
    Restore(classicList, h.classicScores);
    Restore(speedList, h.speedScores);
    showTips = h.showTips;
    colorBlind = h.colorBlind;
    reducedMotion = h.reducedMotion;
    firstGame = h.firstGame;
    begloobedUnlocked = h.begloobedUnlocked;
    outfitsEnabled = h.outfitsEnabled;
}

void GloobApp::StartReplayGame()
{
    const Journal::Header& h = options.replay->header;
    SelectMode(GameMode(h.mode), Difficulty(h.difficulty), h.resumed);
    ScreenOperation operation = ScreenOperation::StartClassic;  // Classic and the bonus mode
    if (mode == GameMode::Speed) operation = ScreenOperation::StartSpeed;
    else if (mode == GameMode::Zen) operation = ScreenOperation::StartZen;
    else if (mode == GameMode::Mindbender) operation = ScreenOperation::StartPuzzles;
    if (h.openedByTransition) screens.RunOperationUncovering(operation);
    else screens.RunScreenOperation(operation);
    ResetTiming();
}

void GloobApp::FeedReplay()
{
    using namespace platform;
    const Journal& journal = *options.replay;
    feedingReplay = true;
    while (replayNext < journal.events.size() && journal.events[replayNext].update <= JournalClock() && !IsQuitting())
    {
        const Journal::Event& e = journal.events[replayNext++];
        // The window pixels nearest to the point, and the point itself for the router.
        const Point window = gGraphics.LogicalToWindow(Point(e.x, e.y));
        const uint32_t at = PackPoint(int(std::lround(window.x)), int(std::lround(window.y)));
        router.UseLogicalPoint(Point(e.x, e.y));
        static const uint32_t downs[] = {MsgLButtonDown, MsgRButtonDown, MsgMButtonDown};
        static const uint32_t ups[] = {MsgLButtonUp, MsgRButtonUp, MsgMButtonUp};
        static const uint32_t doubles[] = {MsgLButtonDblClk, MsgRButtonDblClk, MsgMButtonDblClk};
        switch (e.kind)
        {
        case Journal::Kind::MouseMove: DispatchInput(MsgMouseMove, 0, at); break;
        case Journal::Kind::ButtonDown: DispatchInput(downs[e.a], 0, at); break;
        case Journal::Kind::ButtonUp: DispatchInput(ups[e.a], 0, at); break;
        case Journal::Kind::DoubleClick: DispatchInput(doubles[e.a], 0, at); break;
        case Journal::Kind::Wheel: DispatchInput(MsgMouseWheel, uint32_t(uint16_t(int16_t(e.a))) << 16, 0); break;
        case Journal::Kind::KeyDown:
            // The keys a dialog reads as held (Shift+Tab) are held as they were.
            if (e.a == int(VkShift)) SetScriptedKey(KeyLShift, true);
            DispatchInput(MsgKeyDown, uint32_t(e.a), 0);
            break;
        case Journal::Kind::KeyUp:
            DispatchInput(MsgKeyUp, uint32_t(e.a), 0);
            if (e.a == int(VkShift)) SetScriptedKey(KeyLShift, false);
            break;
        case Journal::Kind::Character: DispatchInput(MsgChar, uint32_t(e.a), 0); break;
        case Journal::Kind::Inactive:
            if (game) game->SetPaused(1);
            break;
        }
        router.ClearLogicalPoint();
    }
    feedingReplay = false;
}

void GloobApp::CheckReplayEnd()
{
    if (!replayBegun || replayOver) return;
    const Journal& journal = *options.replay;
    const int clock = JournalClock();
    // The recording ended by quitting at the start of this update.
    if (journal.hasEnding && !journal.ending.closed && clock >= journal.ending.update)
        EndReplay(EndingNow(clock, false), true);
    // A journal cut short ends after its last whole event has played.
    else if (!journal.hasEnding && clock > journal.LastUpdate())
        EndReplay(EndingNow(clock, false), true);
    // The recorded game closed by now; this one has not.
    else if (journal.hasEnding && journal.ending.closed && clock > journal.ending.update)
        EndReplay(EndingNow(clock, false), true);
}

void GloobApp::EndReplay(const Journal::Ending& reached, bool atUpdateStart)
{
    replayOver = true;
    // A windowed replay asked for photographs closes after the last: that is
    // no ending to compare with the recording's.
    if (closingAfterShots)
    {
        gLog.Write("Replay: closed after its last screenshot");
        return;
    }
    const Journal& journal = *options.replay;
    std::string verdict;
    if (!journal.hasEnding)
        verdict = Fill(Tr("the journal ends early ({1}); played to its last whole event"),
                       journal.damage.empty() ? std::string(Tr("no ending")) : journal.damage);
    else
    {
        const Journal::Ending& want = journal.ending;
        const bool same = want.update == reached.update && want.closed == reached.closed &&
                          want.score == reached.score && want.level == reached.level && want.moves == reached.moves &&
                          want.stateHash == reached.stateHash;
        if (same) verdict = Tr("the same ending as the recording");
        else
        {
            char text[400];
            std::snprintf(text, sizeof text,
                          "differs from the recording: update %d score %d level %d moves %d state %s, recorded: "
                          "update %d score %d level %d moves %d state %s",
                          reached.update, reached.score, reached.level, reached.moves,
                          StateHashText(reached.stateHash).c_str(), want.update, want.score, want.level, want.moves,
                          StateHashText(want.stateHash).c_str());
            verdict = text;
            exitStatus = 1;
        }
    }
    replayVerdict = verdict;
    SayMissingShots();
    gLog.Write("Replay: %s", verdict.c_str());
    if (!options.headless) return;
    std::printf("replay: %s\n", verdict.c_str());
    std::fflush(stdout);
    if (inQuit) return;
    // At the start of an update nothing of it has run: the run ends here, as
    // the recording's did. Otherwise the update finishes first.
    if (atUpdateStart) FinishHeadlessRun();
    else finishing = true;
}

void GloobApp::ReplayControl(uint32_t message, uint32_t wParam)
{
    using namespace platform;
    if (message != MsgKeyDown) return;
    const int speeds[] = {1, 2, 4, 8};
    if (wParam == VkSpace || wParam == 'P') replayPaused = !replayPaused;
    else if (wParam == VkRight || wParam == 'S')
    {
        // One update at a time, from a pause.
        replayPaused = true;
        replayStep = true;
    }
    else if (wParam == '1' || wParam == '2' || wParam == '4' || wParam == '8') replaySpeed = int(wParam - '0');
    else if (wParam == VkUp) replaySpeed = std::min(8, replaySpeed * 2);
    else if (wParam == VkDown) replaySpeed = std::max(1, replaySpeed / 2);
    else if (wParam == VkEscape)
    {
        Quit();
        return;
    }
    for (int s : speeds)
        if (s == replaySpeed) SetUpdateRate(100 * s);
}

void GloobApp::DrawReplayBanner()
{
    // The game is drawn smaller (kReplayZoom): the state goes in the band
    // above it, the keys in the band below, both drawn at full size.
    const float zoom = gGraphics.ViewZoom(), rotation = gGraphics.ViewRotation();
    gGraphics.SetViewZoom(1);
    gGraphics.SetViewRotation(0);
    gGraphics.PushClip();
    gGraphics.ClearClip();
    const float band = 300.0f * (1.0f - kReplayZoom);
    Font* font = Res().GetFont("Fonts\\bauhaus9316");
    std::string state = replayOver    ? std::string(Fill(Tr("REPLAY ENDED - {1}"), replayVerdict))
                        : replayPaused ? std::string(Tr("REPLAY - paused"))
                                       : std::string(Fill(Tr("REPLAY - {1}x"), replaySpeed));
    const std::string help = Tr("Space pause   Right step   1 2 4 8 speed   Esc close");
    gGraphics.PushColor();
    if (font)
    {
        // Centred in its band; a text too long for the band's width is cut short by the edges only.
        const float top = std::max(0.0f, (band - font->LineHeight()) / 2);
        gGraphics.SetColor(1, 0.85f, 0.2f, 1);
        Draw::Text(font, state, 400 - Draw::TextWidth(font, state) / 2, top);
        gGraphics.SetColor(1, 1, 1, 0.85f);
        Draw::Text(font, help, 400 - Draw::TextWidth(font, help) / 2, 600 - band + top);
    }
    else gGraphics.DrawDebugText(state, 8, 4);
    gGraphics.PopColor();
    gGraphics.SetViewZoom(zoom);
    gGraphics.SetViewRotation(rotation);
    gGraphics.PopClip();
}

void GloobApp::SeedReplayLook()
{
    if (!replayBegun) return;
    // Any fixed mix of the journal's start and the update will do.
    const uint32_t start = uint32_t(options.replay->header.boardSeedStart);
    gLookRandom.Seed((start * 2654435761u) ^ (uint32_t(JournalClock()) * 40503u + 0x5bd1e995u));
}

void GloobApp::TakeReplayShot()
{
    const std::vector<int>& wanted = options.shotUpdates;
    if (!replayBegun || nextShot >= wanted.size() || wanted[nextShot] != JournalClock() || IsQuitting())
        return;
    // The frame as it stands after this update, drawn now whatever the
    // window's pace: a windowed replay and a headless one photograph the same.
    photographing = true;
    DrawFrame(true);
    photographing = false;
    char name[40];
    std::snprintf(name, sizeof name, "update-%06d.png", wanted[nextShot]);
    const std::string path = options.shotFolder + "/" + name;
    Image frame;
    // Which drawing path drew it: the software renderer's pictures are the same
    // in a window as headless, to the byte; a GL's rasterise a little differently.
    gLog.Write("Replay: update %d photographed, drawn by %s", wanted[nextShot],
               gGraphics.UsesSoftwareRenderer() ? "the software renderer" : "GL");
    if (gGraphics.CaptureFrame(frame) && frame.SavePNG(path)) std::printf("screenshot: %s\n", path.c_str());
    else
    {
        std::fprintf(stderr, "gloob: could not write the screenshot %s\n", path.c_str());
        exitStatus = 1;
    }
    std::fflush(stdout);
    nextShot++;
    // A windowed replay that was asked for photographs closes after the last.
    if (nextShot == wanted.size() && !options.headless)
    {
        closingAfterShots = true;
        Quit();
    }
}

void GloobApp::SayMissingShots()
{
    const std::vector<int>& wanted = options.shotUpdates;
    if (nextShot >= wanted.size()) return;
    std::fprintf(stderr, "gloob: the replay ended at update %d, before update %d: %zu screenshot(s) not taken\n",
                 JournalClock(), wanted[nextShot], wanted.size() - nextShot);
    exitStatus = 1;
    nextShot = wanted.size();
    if (!options.headless) Quit();
}

std::vector<std::string> GloobApp::KeptJournals() const
{
    std::vector<std::string> paths;
    for (const JournalIndex::Entry& e : JournalIndex::Read()) paths.push_back(e.path);
    return paths;
}

void GloobApp::KeepJournalForScore(const std::string& journal)
{
    HighScoreList* list = ListFor(mode);
    if (!game || !list || game->score <= 0) return;
    for (int i = 0; i < list->GetCount(); i++)
        if (list->GetScore(i) == game->score)
        {
            JournalIndex::Add({int(mode), game->score, list->GetName(i), journal},
                              [](GameMode m) { return State().ListFor(m); });
            return;
        }
}
