// GameInterface_Mindbender: the puzzle file (read defensively, written back by
// the editor) and the mode's tail of a saved game.
#include "modes/GameInterface_Mindbender.h"

#include "board/Board_Mindbender.h"
#include "base/FieldReader.h"
#include "board/Gloob.h"
#include "App.h"
#include "base/IOBuffer.h"
#include "Platform.h"

#include <cmath>

namespace
{

// A puzzle line holds 48 characters; one more (a stray space) is tolerated.
constexpr size_t kLineLength = 48;
// ReadPuzzleFile keeps at most one character past this limit. A runaway line therefore arrives at
// 50 characters and is refused here as too long.
constexpr size_t kLongestLine = 49;

// Tests for an ASCII digit on a plain char, with no locale involved and no unsigned cast needed.
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

// The seed is read from characters 0..2 and the slide count from 4..5. Row r starts at 7 + 7r, so
// the last cell (row 5, column 5) is at index 47, which sets the 48-character minimum. The
// separators between fields are not checked.
bool GameInterface_Mindbender::ParsePuzzleLine(const std::string& line, Puzzle& out)
{
    // Resetting first means every false return leaves an empty, invalid puzzle behind.
    out = Puzzle();
    if (line.size() < kLineLength || line.size() > kLongestLine) return false;
    if (!IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) || !IsDigit(line[4]) || !IsDigit(line[5]))
        return false;
    std::string cells;
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++)
        {
            char ch = line[size_t(7 + 7 * r + c)];
            bool plain = ch >= '0' && ch <= '7', fat = ch >= 'A' && ch <= 'H', part = ch >= 'I' && ch <= 'P';
            if (!plain && !fat && !part) return false;
            cells += ch;
        }
    // At most one fat gloob, whole on the board: its other three cells are
    // parts of its own colour, and every part belongs to it.
    int fats = 0, parts = 0;
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++)
        {
            char ch = cells[size_t(6 * r + c)];
            if (ch >= 'I' && ch <= 'P') parts++;
            if (ch < 'A' || ch > 'H') continue;
            // A fat gloob needs a right and a lower neighbour, so its top-left cell must lie in
            // columns and rows 0..4. A second fat gloob is refused at once.
            if (++fats > 1 || c > 4 || r > 4) return false;
            char part = char('I' + (ch - 'A'));
            if (cells[size_t(6 * r + c + 1)] != part || cells[size_t(6 * (r + 1) + c)] != part ||
                cells[size_t(6 * (r + 1) + c + 1)] != part)
                return false;
        }
    // This catches parts that belong to no fat gloob. With no fat gloob, a single stray 'J' gives
    // parts 1 against fats 0 and fails.
    if (parts != 3 * fats) return false;
    // For example, a line starting "042 15" gives seed 42 and slides 15.
    out.seed = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    out.slides = (line[4] - '0') * 10 + (line[5] - '0');
    out.cells = cells;
    out.valid = true;
    return true;
}

std::vector<std::string> GameInterface_Mindbender::ReadPuzzleFile(const std::string& path)
{
    // The result always holds 100 entries. An unreadable file leaves all of them empty, and
    // reading stops once 100 lines are filled.
    std::vector<std::string> result(static_cast<size_t>(kPuzzles));
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) return result;
    size_t n = 0;
    std::string line;
    bool lineOpen = false;
    // The loop runs one step past the last byte and feeds in a made-up newline, which closes a
    // final line that has no terminator.
    for (size_t i = 0; i <= bytes.size() && n < result.size(); i++)
    {
        bool end = i == bytes.size();
        char ch = end ? '\n' : char(bytes[i]);
        if (ch == '\r' || ch == '\n')
        {
            // CR LF is one line end.
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
            // At the made-up end, a line is stored only if it holds characters. A file ending in a
            // newline therefore gains no extra empty line.
            if (!end || lineOpen) result[n++] = line;
            line.clear();
            lineOpen = false;
            continue;
        }
        // A runaway line is cut where it can no longer be a puzzle (and is refused).
        if (line.size() <= kLongestLine) line += ch;
        lineOpen = true;
    }
    return result;
}

std::string GameInterface_Mindbender::BoardLayout(const Puzzle& puzzle)
{
    // An invalid puzzle gives 36 '0' characters without newlines, while a valid one gives six
    // rows, each ending in "\n".
    if (!puzzle.valid) return std::string(36, '0');
    std::string layout;
    for (int r = 0; r < 6; r++) layout += puzzle.cells.substr(size_t(6 * r), 6) + "\n";
    return layout;
}

bool GameInterface_Mindbender::ExportPuzzles(const std::string& path) const
{
    std::string text;
    // All 100 lines are written, empty ones included, so line positions in the file survive a
    // round trip.
    for (const std::string& line : lines) text += line + "\r\n";
    return platform::WriteWholeFileAtomic(platform::ResolvePath(path), text.data(), text.size());
}

// ---------------------------------------------------------------------------
// Saved games

void GameInterface_Mindbender::WriteModeRecord(IOBuffer& out) const
{
    // The fields are written in exactly the order ReadTail reads and range-checks them; changing
    // one side alone breaks every saved game.
    for (int puzzle : puzzleOfButton) out.WriteInt(puzzle);
    for (int b = 0; b < kButtons; b++)
        for (int l = 0; l < kLevels; l++) out.WriteBool(solved[l][b]);
    out.WriteInt(currentButton);
    out.WriteInt(maxUnlocked);
    out.WriteInt(unlockBlink);
    out.WriteInt(maxReached);
    out.WriteFloat(previewPhase);
    out.WriteFloat(previewGlow);
    out.WriteFloat(previewView.x);
    out.WriteFloat(previewView.y);
    out.WriteFloat(previewView.width);
    out.WriteFloat(previewView.height);
    for (int seed : levelSeeds) out.WriteInt(seed);
    // The board's picture and whether it is finished, row by row.
    const Board_Mindbender* puzzleBoard = PuzzleBoard();
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++) out.WriteByte(puzzleBoard->target[c][r]);
    out.WriteBool(puzzleBoard->solved);
}

bool GameInterface_Mindbender::ReadModeRecord(IOBuffer& in)
{
    // A failed read clears the flag, so no older pending record can be applied afterwards. A good
    // read is only stored here; ModeRecordApplied copies it into the game.
    recordPending = false;
    ModeRecord r;
    if (!ReadTail(in, r)) return false;
    pendingRecord = r;
    recordPending = true;
    return true;
}

bool GameInterface_Mindbender::CheckModeRecord(IOBuffer& in)
{
    ModeRecord r;
    // The buffer is read just as a real load would read it, but the result is thrown away.
    return ReadTail(in, r);
}

bool GameInterface_Mindbender::ReadTail(IOBuffer& in, ModeRecord& r)
{
    // Every numeric field is read with its allowed range. f.Good() is checked once after the last
    // field, and the target bytes are read straight from the buffer, one at a time.
    FieldReader f(in);
    for (int& puzzle : r.puzzleOfButton) puzzle = f.Int(0, kPuzzles - 1);
    for (int b = 0; b < kButtons; b++)
        for (int l = 0; l < kLevels; l++) r.solved[l][b] = f.Flag();
    r.currentButton = f.Int(0, kButtons - 1);
    // maxUnlocked may reach 21, one past the last level, while maxReached stops at 20.
    r.maxUnlocked = f.Int(1, kLevels + 1);
    r.unlockBlink = f.Int(0, 50);
    r.maxReached = f.Int(1, kLevels);
    r.previewPhase = f.Float(-100000, 100000);
    r.previewGlow = f.Float(-100000, 100000);
    r.previewView.x = f.Float(-800, 800);
    r.previewView.y = f.Float(-600, 600);
    r.previewView.width = f.Float(0, 800);
    r.previewView.height = f.Float(0, 600);
    for (int& seed : r.levelSeeds) seed = f.Int(0, 99999);
    for (int row = 0; row < 6; row++)
        for (int c = 0; c < 6; c++)
        {
            if (!f.Have(1)) return false;
            uint8_t colour = in.ReadByte();
            // The target cells hold only the plain colours 0..7.
            if (colour > 7) return false;
            r.target[c][row] = colour;
        }
    r.boardSolved = f.Flag();
    if (!f.Good()) return false;
    // The five buttons always show one level's five lines, in order.
    int firstLevel = r.puzzleOfButton[0] / kButtons;
    for (int b = 0; b < kButtons; b++)
        if (r.puzzleOfButton[b] != kButtons * firstLevel + b) return false;
    return true;
}

void GameInterface_Mindbender::ModeRecordApplied()
{
    // Without a pending record nothing happens, and clearing the flag lets a record be applied
    // only once. previewView from the record is never copied in.
    if (!recordPending) return;
    recordPending = false;
    const ModeRecord& r = pendingRecord;
    std::copy(r.puzzleOfButton, r.puzzleOfButton + kButtons, puzzleOfButton);
    std::copy(&r.solved[0][0], &r.solved[0][0] + kLevels * kButtons, &solved[0][0]);
    currentButton = r.currentButton;
    maxUnlocked = r.maxUnlocked;
    unlockBlink = r.unlockBlink;
    maxReached = r.maxReached;
    previewPhase = r.previewPhase;
    previewGlow = r.previewGlow;
    // The preview's place is the panel's layout, not the game's state: a record
    // written before the panel moved must not move it back.
    std::copy(r.levelSeeds, r.levelSeeds + kLevels, levelSeeds);
    // The buttons name the level; the interface's level field follows them.
    level = puzzleOfButton[0] / kButtons + 1;
    BuildLevelBadge(level);
    emptyPuzzle = !CurrentPuzzle().valid;
    lastSolvedCount = SolvedCount(level);

    Board_Mindbender* puzzleBoard = PuzzleBoard();
    // The 36 bytes are copied in the same [column][row] layout they were read into.
    std::copy(&r.target[0][0], &r.target[0][0] + 36, &puzzleBoard->target[0][0]);
    puzzleBoard->solved = r.boardSolved;
    // The refill flags are cleared so the restored board does not refill. A solved board gets
    // every gloob glowing and listed in previewList, with reactions switched off.
    puzzleBoard->fullRefill = false;
    puzzleBoard->refillPending = false;
    puzzleBoard->previewList.clear();
    for (int i = 0; i < puzzleBoard->pieces.Count(); i++)
    {
        auto* g = static_cast<Gloob*>(puzzleBoard->pieces.Get(i));
        g->previewGlow = r.boardSolved ? 1.0f : 0.0f;
        if (r.boardSolved) puzzleBoard->previewList.push_back(g);
    }
    puzzleBoard->noReactions = r.boardSolved;
    titleFade = 1;
    RefreshButtons();
}
