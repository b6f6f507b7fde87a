// Board: construction, the palette, the per-update step and the doors.
#include "board/Board.h"
#include "core/Resources.h"
#include "board/BoardInternal.h"

#include "effects/Animators.h"
#include "board/Animator_BoomHalo.h"
#include "App.h"
#include "base/DiagnosticLog.h"
#include "core/Draw.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "Platform.h"
#include "board/Scrambler.h"

#include <algorithm>
#include <cmath>

int gShriekCounter = 0;

using namespace BoardInternal;

// ---------------------------------------------------------------------------
// Palette

void Palette::Build()
{
    // Each row belongs to one colour index. Its nine numbers are three RGB triples, read below as
    // that index's base, highlight and fat-highlight colours.
    const float table[9][9] = {
        {0.65f, 0, 0, 1, 0.25f, 0.25f, 1, 0.45f, 0.45f},
        {0, 0.65f, 0, 0.25f, 0.9f, 0.25f, 0.25f, 0.9f, 0.5f},
        {0, 0, 1, 0.35f, 0.35f, 1, 0.55f, 0.55f, 1},
        {1, 0.4f, 0, 1, 0.75f, 0.1f, 1, 0.85f, 0.55f},
        {1, 1, 0, 1, 1, 0.55f, 1, 1, 0.75f},
        {0.8f, 0, 0.8f, 1, 0.45f, 1, 1, 0.6f, 1},
        {1, 1, 1, 1, 1, 1, 1, 1, 1},
        {0.325f, 0.75f, 0.85f, 0.5f, 1, 1, 0.65f, 1, 1},
        {1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f},
    };
    for (int i = 0; i < 9; i++)
    {
        base[i] = Color(table[i][0], table[i][1], table[i][2]);
        highlight[i] = Color(table[i][3], table[i][4], table[i][5]);
        fatHighlight[i] = Color(table[i][6], table[i][7], table[i][8]);
    }
}

// ---------------------------------------------------------------------------
// Construction

Board::Board(BoardHost* boardHost) : host(boardHost)
{
    debugName = "Board";
    palette.Build();
    // Begloobed mode plays without reactions. A board whose host allows trophies starts with no
    // strong previews; otherwise, including when there is no host, it gets 3.
    noReactions = Mode() == GameMode::Begloobed;
    strongPreviewMovesLeft = (host && host->TrophiesAllowed()) ? 0 : 3;
    // The board does not clip as a gadget: it draws its frame and the HUD panels
    // around itself, and clips the grid layer on its own.
    clips = false;
    random.Seed(host ? host->BoardSeed() : platform::Milliseconds());
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            // Every cell starts filled, and each gloob is also put in pieces, which Update and the
            // destructor walk.
            cells[c][r] = new Gloob(this);
            pieces.Add(cells[c][r]);
        }
    SetRect(50.0f, 50.0f, 480.0f, 480.0f);
    SetRect(255.0f, 57.0f, 480.0f, 480.0f);
    // 265 is the fully open position, the same value UpdateDoors stops opening at.
    doorsPosition = 480.0f / 2 + 25;
    // With the same seed, seeding again after the grid is built resets the generator, so draws
    // made while the gloobs were created do not shift the sequence used afterwards.
    random.Seed(host ? host->BoardSeed() : platform::Milliseconds());
}

Board::~Board()
{
    RemoveHint();
    // Gloobs must not call back into a half-destroyed board.
    std::vector<Object*> all;
    for (int i = 0; i < pieces.Count(); i++) all.push_back(pieces.Get(i));
    for (const Falling& f : falling)
        if (!pieces.Contains(f.gloob)) all.push_back(f.gloob);
    // All board pointers are cleared before any delete, and pieces is emptied first, so the
    // deletes below have no board to call back into. The Contains check keeps a falling gloob that
    // is also in pieces from being deleted twice.
    for (Object* o : all) static_cast<Gloob*>(o)->board = nullptr;
    while (pieces.Count() > 0) pieces.Remove(pieces.Get(0));
    for (Object* o : all) delete o;
    effects.DeleteAll();
    if (scrambler)
    {
        RemoveChild(scrambler);
        delete scrambler;
        scrambler = nullptr;
    }
}

// Without a host, these accessors fall back to Classic, Casual, level 1 and every option off.
GameMode Board::Mode() const { return host ? host->Mode() : GameMode::Classic; }
Difficulty Board::CurrentDifficulty() const { return host ? host->CurrentDifficulty() : Difficulty::Casual; }
bool Board::TipsOn() const { return host && host->TipsOn(); }
bool Board::OutfitsOn() const { return host && host->OutfitsOn(); }
bool Board::ColorBlind() const { return host && host->ColorBlind(); }

void Board::Shake(float amount)
{
    if (host) host->SetShake(amount);
}

// The mouse position is made board-relative and divided into 80-pixel cells; for example, (170,
// 90) gives column 2, row 1. Outside the 480-pixel square both indices become -1. An empty cell
// returns null but still sets valid indices.
Gloob* Board::PieceUnderMouse(int& column, int& row)
{
    Point origin = GetScreenPosition();
    float x = gApp->router.MousePosition().x - origin.x, y = gApp->router.MousePosition().y - origin.y;
    if (x < 0 || y < 0 || x >= 480 || y >= 480)
    {
        column = row = -1;
        return nullptr;
    }
    column = int(x) / 80;
    row = int(y) / 80;
    return cells[column][row];
}

int Board::EffectiveLevel() const { return host ? host->EffectiveLevel() : 1; }

Point Board::CellCentreScreen(int column, int row) const
{
    Point origin = GetScreenPosition();
    // The +40 is half a cell, so the result is the middle of the cell on screen.
    return Point(origin.x + 80.0f * float(column) + 40, origin.y + 80.0f * float(row) + 40);
}

Gloob* Board::OwnerAt(int column, int row) const
{
    Gloob* g = At(column, row);
    // Each part cell of a fat gloob stores the offset back to its owning cell, so every cell of a
    // fat gloob resolves to the owner.
    if (g && g->fatPart) return At(column + int(g->partOffsetX), row + int(g->partOffsetY));
    return g;
}

bool Board::AnyCellEmpty() const
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r]) return true;
    return false;
}

int Board::CountLocked() const
{
    int n = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (cells[c][r] && cells[c][r]->locked && !cells[c][r]->fatPart) n++;
    return n;
}

bool Board::HasFatGloob() const
{
    for (int i = 0; i < pieces.Count(); i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(i));
        // A killed gloob still in pieces does not count.
        if (g->fat && !g->IsKilled()) return true;
    }
    return false;
}

// Clears every pointer the board keeps to this gloob: hover and click targets, glare, wiggle, the
// preview list, both grids and any falling entry, which is dropped entirely. Halos left without a
// gloob kill themselves on their next update.
void Board::ForgetGloob(Gloob* gloob)
{
    if (hovered == gloob) hovered = nullptr;
    if (clickTarget == gloob) clickTarget = nullptr;
    if (glaringGloob == gloob) glaringGloob = nullptr;
    if (wiggleGloob == gloob) wiggleGloob = nullptr;
    previewList.erase(std::remove(previewList.begin(), previewList.end(), gloob), previewList.end());
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            if (cells[c][r] == gloob) cells[c][r] = nullptr;
            if (cellsBackup[c][r] == gloob) cellsBackup[c][r] = nullptr;
        }
    for (auto& f : falling)
        if (f.gloob == gloob) f.gloob = nullptr;
    falling.erase(std::remove_if(falling.begin(), falling.end(), [](const Falling& f) { return !f.gloob; }),
                  falling.end());
    // Effects that follow this gloob (its halo rings) go with it.
    for (int i = 0; i < effects.Count(); i++)
        if (auto* halo = dynamic_cast<Animator_BoomHalo*>(effects.Get(i)))
            if (halo->gloob == gloob) halo->gloob = nullptr;
}

void Board::DeleteGloob(Gloob* gloob)
{
    if (!gloob) return;
    // Removing the gloob from pieces before the delete keeps the list from holding a freed
    // pointer.
    pieces.Remove(gloob);
    delete gloob;  // the destructor calls ForgetGloob
}

// ---------------------------------------------------------------------------
// Update

void Board::Update()
{
    // 1. Queued score pop-ups take their places.
    PlaceScorePopups();

    // 2. The pop sound of the last step.
    if (popSoundPending)
    {
        static const char* pops[5] = {"Sounds\\Pop", "Sounds\\Pop2", "Sounds\\Pop3", "Sounds\\Pop4", "Sounds\\Pop5"};
        // Begloobed mode plays a jewel sound instead of a pop. Otherwise popSoundIndex picks one
        // of five pops, clamped so that, for example, 7 plays the fifth.
        if (Mode() == GameMode::Begloobed) Res().PlaySound("Sounds\\Bonus\\GotJewel", soundVolume);
        else Res().PlaySound(pops[std::clamp(popSoundIndex, 0, 4)], soundVolume);
        popSoundPending = false;
    }

    // 3. Cursor kick, resting mouse, drag reversals, cursor hold.
    UpdateRestingMouse();
    // Reversals decay by 0.025 each update and never fall below zero.
    reversals = std::max(0.0f, reversals - 0.025f);
    if (cursorLockTicks > 0) cursorLockTicks--;
    // A keyboard slide moves on as a drag would.
    UpdateKeySlide();

    // 4. The idle-hint wiggle and the idle counter.
    if (wiggleGloob)
    {
        wiggleGloob->lookAngle += 3;
        wiggleTicks--;
        if (wiggleTicks < 1) wiggleGloob = nullptr;
    }
    UpdateIdleHint();

    // 5. Gem landing cooldown; the move check once the board settled.
    if (gemLandingCooldown > 0) gemLandingCooldown--;
    if (settleCheckPending) CheckForMoves();

    // 6. The star ring when the doors have opened.
    if (goEffect)
    {
        // The go effect runs in three states. State 0 fades in at 0.08 per update (13 updates,
        // clamped to 1), state 1 holds for 100 updates, and state 2 fades out at 0.04 per update
        // (25 updates).
        if (goState == 0)
        {
            goAlpha += 0.08f;
            if (goAlpha >= 1)
            {
                goAlpha = 1;
                goState = 1;
                goTicks = 100;
                if (host)
                {
                    Point centre = GetScreenPosition() + Point(240, 240);
                    for (int i = 0; i < 12; i++)
                    {
                        // Places twelve stars 30° apart on a 150-pixel circle around the board's
                        // centre, 240 pixels in from its corner; the even-numbered stars are half
                        // size.
                        float a = float(i * 30);
                        auto* s = new Animator_StarSpeeder(centre.x + SinDeg(a) * 150, centre.y - CosDeg(a) * 150, a);
                        s->size = (i % 2 == 0) ? 0.5f : 1.0f;
                        s->SetSpeedScale(1);
                        s->fade = 0.025f;
                        host->Effects().Add(s);
                    }
                }
                Res().PlaySound("sounds\\go");
            }
        }
        else if (goState == 1)
        {
            if (--goTicks <= 0) goState = 2;
        }
        else
        {
            goAlpha -= 0.04f;
            if (goAlpha <= 0)
            {
                goAlpha = 0;
                goEffect = false;
            }
        }
    }

    // 7. Lock flash.
    if (flashTicks > 0) flashTicks--;

    // 8. Move preview countdowns.
    if (Mode() != GameMode::Mindbender)
    {
        // A countdown runs its preview when it reaches 1, not 0. A count of 3 fires on the second
        // update, then drops to 0 on the third without firing again.
        auto tick = [this](int& count, bool strong) {
            if (count > 0)
            {
                count--;
                if (count == 1) RunPreview(strong);
            }
        };
        tick(rowPreviewTicks, false);
        tick(columnPreviewTicks, false);
        tick(rowStrongTicks, true);
        tick(columnStrongTicks, true);
    }

    // 9. Board-local effects.
    effects.Update();

    // 10. Preview glow of the gloobs a release would pop.
    for (Gloob* g : previewList) g->previewGlow = std::min(0.5f, g->previewGlow + 0.02f);

    // 11. Falling, landing and cascades.
    UpdateFalling();

    // 12. Rejected lines ease back.
    UpdateSlideBack();

    // 13. Every gloob.
    pieces.Update();

    // 14. Holes are refilled.
    if (refillPending) Refill();

    // 15. Doors.
    UpdateDoors();
}

void Board::UpdateDoors()
{
    // Closing moves 2 pixels per update, so from fully open at 265 it takes 133 updates; opening
    // moves 5 pixels per update.
    if (doorsClosing)
    {
        doorsPosition -= 2;
        if (doorsPosition <= 0)
        {
            doorsPosition = 0;
            doorsClosing = false;
        }
    }
    else if (doorsOpening || !(host && host->ShowsDialog()))
    {
        // This branch is reached after OpenDoors or whenever the host shows no dialog, so the
        // doors also open by themselves.
        if (doorsPosition < 265)
        {
            doorsPosition = std::min(265.0f, doorsPosition + 5);
            if (doorsPosition >= 265) doorsOpening = false;
        }
        else
        {
            // The doors are already open, so a pending open request is simply cleared.
            doorsOpening = false;
        }
    }
}

void Board::OpenDoors()
{
    // The palette is rebuilt each time the doors open, and the go effect restarts from state 0.
    palette.Build();
    goAlpha = 0;
    doorsOpening = true;
    doorsClosing = false;
    goEffect = true;
    goState = 0;
}

void Board::CloseDoors()
{
    doorsClosing = true;
    doorsOpening = false;
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->Wake();
}

void Board::PlaceScorePopups()
{
    // Without a host, queued scores are thrown away, since pop-ups need the host's effect list.
    if (pendingScores.empty() || !host)
    {
        pendingScores.clear();
        return;
    }
    for (const PendingScore& s : pendingScores)
    {
        auto* pop = new Animator_ScorePop(s.points, s.x, s.y);
        // Nudge the pop-up outward until it overlaps no other pop-up.
        Rect box = pop->Bounds();
        auto overlapsAny = [&](const Rect& r) {
            for (int i = 0; i < host->Effects().Count(); i++)
                if (auto* other = dynamic_cast<Animator_ScorePop*>(host->Effects().Get(i)))
                {
                    Rect o = other->Bounds();
                    if (r.Overlaps(o.x, o.y, o.width, o.height)) return true;
                }
            return false;
        };
        // Each retry uses a random angle at a distance that starts at 50 and grows by 1, so the
        // third retry is 52 pixels out. After 200 retries the last position is used, even if it
        // still overlaps.
        float d = 50;
        int tries = 0;
        Rect moved = box;
        while (overlapsAny(moved) && tries < 200)
        {
            float a = float(gRandom.Get(360)) * kPi / 180.0f;
            moved.x = box.x + d * std::cos(a);
            moved.y = box.y + d * std::sin(a);
            d += 1;
            tries++;
        }
        // Only the offset found for the box is applied to the pop-up's own position. Each pop-up
        // is added before the next one is placed, so pop-ups from the same batch also avoid each
        // other.
        pop->MoveTo(s.x + (moved.x - box.x), s.y + (moved.y - box.y));
        host->Effects().Add(pop);
    }
    pendingScores.clear();
}

void Board::AwardPoints(int points, float x, float y)
{
    if (host) host->AddScore(points);
    // The score is added at once, but its pop-up appears only when the next Update places it.
    pendingScores.push_back({points, x, y});
}
