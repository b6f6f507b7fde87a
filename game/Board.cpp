/*
 * Runs one 6 x 6 board of gloobs: the grid cells[column][row] of gloob pointers, row and column
 * drags that wrap around, popping of same-coloured groups of three or more, super gloobs that
 * blast their neighbours, 2 x 2 fat gloobs, locks, falling and refill, hints, a bitmask move
 * search, and drawing. A release runs OnDragEnd, which rotates the grid, pops groups with
 * PopGroupAt, blasts supers in ResolveExplosions and scores combos in FinishMove. It then sets
 * refillPending, so the next Update's Refill starts new gloobs falling. When the last of them
 * lands, UpdateFalling pops cascades and sets settleCheckPending for CheckForMoves. cells,
 * cellsBackup, falling and the pieces list all point at the same gloobs, so every deletion must go
 * through DeleteGloob.
 */
#include "Board.h"

#include "Animators.h"
#include "App.h"
#include "DiagnosticLog.h"
#include "Draw.h"
#include "GameInterface.h"
#include "Gloob.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "Platform.h"
#include "Scrambler.h"

#include <algorithm>
#include <cmath>

// PopEffect picks voice gShriekCounter % 6 + 1 and then moves the counter on by one or two, so
// consecutive groups get different voices.
int gShriekCounter = 0;

namespace
{
// The extra lock of high levels runs the lock chance once more, silently; this
// guard keeps it from recursing.
bool extraLockRunning = false;

constexpr float kPi = 3.1415925f;

// Star rings and the pop fuzz use degrees with 0 straight up: x follows the sine and y minus the
// cosine.
float SinDeg(float d) { return std::sin(d * kPi / 180.0f); }
float CosDeg(float d) { return std::cos(d * kPi / 180.0f); }

// The nearest whole number of cells for a line offset, halves away from zero.
int NearestCells(float offset)
{
    // int() truncates toward zero, and adding or subtracting half a cell (40) before dividing
    // rounds to the nearest cell: 119 gives 159 / 80 = 1, 120 gives 2, and -120 gives -160 / 80 =
    // -2.
    int o = int(offset);
    return o > 0 ? (o + 40) / 80 : (o - 40) / 80;
}

// The strong preview's outline sparkles carry this tag so that a drag can remove them.
constexpr int kOutlineTag = 1002;

void RemoveOutlines(ObjectManager& effects)
{
    // Matches effects by tag rather than by type, so any animator tagged kOutlineTag is killed.
    for (int i = 0; i < effects.Count(); i++)
        if (effects.Get(i)->tag == kOutlineTag) effects.Get(i)->Kill();
}

template <class T> void ShuffleWith(std::vector<T>& items, Random& rng)
{
    // Each position swaps with the index rng.Get(n) returns; an empty vector is left as it is.
    int n = int(items.size());
    for (int i = 0; i < n; i++) std::swap(items[size_t(i)], items[size_t(rng.Get(n))]);
}
} // namespace

// ---------------------------------------------------------------------------
// Palette

void Palette::Build()
{
    // One row per colour index, holding base RGB, then highlight RGB, then fat highlight RGB; the
    // move search treats index 8 as rainbow.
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

Board::Board(GameInterface* boardOwner) : owner(boardOwner), app(TheApp())
{
    debugName = "Board";
    palette.Build();
    // In Begloobed mode the board ignores clicks and idle staring, and OnMouseDown skips the click
    // reactions.
    noReactions = Mode() == GameMode::Begloobed;
    // Three moves with the quick strong preview when trophies are off, none otherwise; MoveLines
    // checks this count and OnDragEnd lowers it after each counted move.
    strongPreviewMovesLeft = (owner && owner->allowTrophies) ? 0 : 3;
    // The board does not clip as a gadget: it draws its frame and the HUD panels
    // around itself, and clips the grid layer on its own.
    clips = false;
    random.Seed(app ? app->BoardSeed() : platform::Milliseconds());
    // All 36 cells start filled, and each new gloob also goes into pieces, which updates and draws
    // it.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            cells[c][r] = new Gloob(this);
            pieces.Add(cells[c][r]);
        }
    SetRect(50.0f, 50.0f, 480.0f, 480.0f);
    SetRect(255.0f, 57.0f, 480.0f, 480.0f);
    // 480 / 2 + 25 = 265, the value UpdateDoors, PopGroupAt and the drawing code treat as fully
    // open.
    doorsPosition = 480.0f / 2 + 25;
    random.Seed(app ? app->BoardSeed() : platform::Milliseconds());
}

Board::~Board()
{
    // The hint animator lives in the owner's effects and holds a pointer back to this board, so it
    // is detached first.
    RemoveHint();
    // Gloobs must not call back into a half-destroyed board.
    std::vector<Object*> all;
    // Falling gloobs that are not in pieces are collected too, so that each gloob is deleted
    // exactly once.
    for (int i = 0; i < pieces.Count(); i++) all.push_back(pieces.Get(i));
    for (const Falling& f : falling)
        if (!pieces.Contains(f.gloob)) all.push_back(f.gloob);
    // The board pointer is cleared before deletion so that no gloob destructor reaches back into
    // this board while it is being torn down.
    for (Object* o : all) static_cast<Gloob*>(o)->board = nullptr;
    while (pieces.Count() > 0) pieces.Remove(pieces.Get(0));
    for (Object* o : all) delete o;
    effects.DeleteAll();
    if (scrambler)
    {
        // The scrambler is unhooked from the gadget tree before it is deleted.
        RemoveChild(scrambler);
        delete scrambler;
        scrambler = nullptr;
    }
}

GameMode Board::Mode() const { return app ? app->mode : GameMode::Classic; }
Difficulty Board::CurrentDifficulty() const { return app ? app->difficulty : Difficulty::Casual; }
bool Board::TipsOn() const { return app && app->showTips; }

int Board::EffectiveLevel() const
{
    // With no owner there is no level, so 1 is used; on Expert the owner's offset is added, for
    // example level 5 with offset 3 gives 8.
    if (!owner) return 1;
    int level = owner->level;
    if (CurrentDifficulty() == Difficulty::Expert) level += owner->expertLevelOffset;
    return level;
}

Point Board::CellCentreScreen(int column, int row) const
{
    Point origin = GetScreenPosition();
    // Cells are 80 pixels wide: column 2, row 0 with origin (255, 57) gives (255 + 160 + 40, 57 +
    // 40) = (455, 97).
    return Point(origin.x + 80.0f * float(column) + 40, origin.y + 80.0f * float(row) + 40);
}

Gloob* Board::OwnerAt(int column, int row) const
{
    Gloob* g = At(column, row);
    // A fat part stores the offset back to its fat gloob's cell (-1 or 0 on each axis), so clicks
    // and hovers on any of the four cells reach the fat gloob itself.
    if (g && g->fatPart) return At(column + int(g->partOffsetX), row + int(g->partOffsetY));
    return g;
}

bool Board::AnyCellEmpty() const
{
    // Clicks, hints, move checks and ResolveBoard all refuse to work while any hole remains.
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
        // Gloobs already killed but still listed do not count.
        if (g->fat && !g->IsKilled()) return true;
    }
    return false;
}

void Board::ForgetGloob(Gloob* gloob)
{
    // Every pointer the board keeps to this gloob is cleared here, so that nothing dangles once it
    // is deleted.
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
    // Falling entries are first nulled and then erased in a separate pass, so the loop never
    // erases from the vector it is walking.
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
    // A null gloob is ignored. The gloob leaves pieces before it is deleted, so the list never
    // holds a freed pointer.
    if (!gloob) return;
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
        // The sound index comes from the cascade step, clamped to 0..4, so deeper cascades use
        // later pop sounds.
        static const char* pops[5] = {"Sounds\\Pop", "Sounds\\Pop2", "Sounds\\Pop3", "Sounds\\Pop4", "Sounds\\Pop5"};
        if (Mode() == GameMode::Begloobed) app->PlaySound("Sounds\\Bonus\\GotJewel", soundVolume);
        else app->PlaySound(pops[std::clamp(popSoundIndex, 0, 4)], soundVolume);
        popSoundPending = false;
    }

    // 3. Cursor kick, resting mouse, drag reversals, cursor hold.
    UpdateRestingMouse();
    // OnDrag adds 1 for each reversal and this takes 0.025 off per update, so only quick
    // back-and-forth shaking pushes the count past 5.
    reversals = std::max(0.0f, reversals - 0.025f);
    if (cursorLockTicks > 0) cursorLockTicks--;

    // 4. The idle-hint wiggle and the idle counter.
    if (wiggleGloob)
    {
        wiggleGloob->lookAngle += 3;
        wiggleTicks--;
        // The wiggle ends when its countdown falls below 1; until then the gloob's gaze turns 3
        // degrees per update.
        if (wiggleTicks < 1) wiggleGloob = nullptr;
    }
    UpdateIdleHint();

    // 5. Gem landing cooldown; the move check once the board settled.
    if (gemLandingCooldown > 0) gemLandingCooldown--;
    if (settleCheckPending) CheckForMoves();

    // 6. The star ring when the doors have opened.
    if (goEffect)
    {
        // goState 0 fades the star ring in at 0.08 per update, 1 holds it for 100 updates, and 2
        // fades it out at 0.04 per update and then ends the effect.
        if (goState == 0)
        {
            goAlpha += 0.08f;
            if (goAlpha >= 1)
            {
                goAlpha = 1;
                goState = 1;
                goTicks = 100;
                if (owner)
                {
                    // 240 is half of the 480-pixel board, so the twelve stars start 150 pixels
                    // from its centre at 30-degree steps.
                    Point centre = GetScreenPosition() + Point(240, 240);
                    for (int i = 0; i < 12; i++)
                    {
                        float a = float(i * 30);
                        auto* s = new Animator_StarSpeeder(centre.x + SinDeg(a) * 150, centre.y - CosDeg(a) * 150, a);
                        // Even-numbered stars are half size, so the ring alternates small and
                        // large stars.
                        s->size = (i % 2 == 0) ? 0.5f : 1.0f;
                        s->SetSpeedScale(1);
                        s->fade = 0.025f;
                        owner->effects.Add(s);
                    }
                }
                app->PlaySound("sounds\\go");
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
        // The countdown fires at 1 rather than 0, so the value 2 that MoveLines sets runs the
        // preview on the very next update, while 30 waits 29 updates.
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
    if (doorsClosing)
    {
        // The doors close at 2 pixels per update, taking 133 updates from fully open (265) to shut
        // (0).
        doorsPosition -= 2;
        if (doorsPosition <= 0)
        {
            doorsPosition = 0;
            doorsClosing = false;
        }
    }
    else if (doorsOpening || !(owner && owner->ShowsDialog()))
    {
        if (doorsPosition < 265)
        {
            doorsPosition = std::min(265.0f, doorsPosition + 5);
            if (doorsPosition >= 265) doorsOpening = false;
        }
        else
        {
            doorsOpening = false;
        }
    }
}

void Board::OpenDoors()
{
    // The palette is rebuilt and the go star ring restarts from state 0 each time the doors open.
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
    // Every gloob is woken as the doors close.
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->Wake();
}

void Board::PlaceScorePopups()
{
    // Without an owner there is nowhere to show pop-ups, so queued scores are dropped; the points
    // themselves were already added in AwardPoints.
    if (pendingScores.empty() || !owner)
    {
        pendingScores.clear();
        return;
    }
    for (const PendingScore& s : pendingScores)
    {
        auto* pop = new Animator_ScorePop(s.points, s.x, s.y);
        // Nudge the pop-up outward until it overlaps no other pop-up.
        Rect box = pop->Bounds();
        // Other pop-ups are looked up among the owner's effects, which include those added earlier
        // in this same loop.
        auto overlapsAny = [&](const Rect& r) {
            for (int i = 0; i < owner->effects.Count(); i++)
                if (auto* other = dynamic_cast<Animator_ScorePop*>(owner->effects.Get(i)))
                {
                    Rect o = other->Bounds();
                    if (r.Overlaps(o.x, o.y, o.width, o.height)) return true;
                }
            return false;
        };
        // Each try jumps to a random direction at a distance that starts at 50 and grows by 1, for
        // at most 200 tries; after that the last tried place is used even if it still overlaps.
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
        // Only the offset of the found box is applied, so the pop-up keeps its own anchor relative
        // to its bounds.
        pop->MoveTo(s.x + (moved.x - box.x), s.y + (moved.y - box.y));
        owner->effects.Add(pop);
    }
    pendingScores.clear();
}

void Board::AwardPoints(int points, float x, float y)
{
    // The score changes at once, while the pop-up waits for the next Update's PlaceScorePopups.
    if (owner) owner->AddScore(points);
    pendingScores.push_back({points, x, y});
}

// ---------------------------------------------------------------------------
// Mouse: clicks, hover and the resting mouse

void Board::SetHovered(Gloob* gloob)
{
    // The gloob doing the idle wiggle cannot become hovered; the previous hover stays unchanged.
    if (gloob && gloob == wiggleGloob) return;
    hovered = gloob;
    if (hovered) hovered->Wake();
}

void Board::OnMouseMove(int x, int y)
{
    if (owner && owner->IsPaused()) return;
    // x and y are board-local. Division truncates toward zero, so -30 / 80 gives column 0, which
    // is why negative coordinates are tested separately.
    int c = x / 80, r = y / 80;
    if (x < 0 || y < 0 || c > 5 || r > 5)
    {
        SetHovered(nullptr);
        return;
    }
    SetHovered(OwnerAt(c, r));
}

void Board::OnMouseLeave() { hovered = nullptr; }

void Board::OnMouseDown(int x, int y, int button)
{
    // While any hole remains, every button is ignored.
    if (AnyCellEmpty()) return;
    // A button value of 1 pokes the gloob under the owner's mouse. A value of -1 records the press
    // point that OnDragStart uses to choose the drag axis, and then runs the click reactions. Any
    // other value is ignored.
    if (button == 1)
    {
        if (IsDragging() || noReactions || !owner) return;
        int column, row;
        Gloob* g = owner->PieceUnderMouse(column, row);
        if (!g) return;
        if (g->fatPart) g = OwnerAt(column, row);
        if (!g || g->locked) return;
        if (g->fat) app->PlaySound("sounds\\speaks\\poke_boredom", 1, 0.75f);
        else app->PlaySoundSemitones("sounds\\speaks\\poke_boredom", float(x) / 80.0f * 2 + float(y) / 80.0f * 0.5f);
        g->Wake();
        g->squashDown = 20;
        g->Blink(50);
        g->shake = 1.5f;
        hovered = nullptr;
        return;
    }
    if (button != -1) return;
    boardPressPoint = Point(float(x), float(y));
    if (Mode() == GameMode::Begloobed || noReactions) return;
    int c = x / 80, r = y / 80;
    if (x < 0 || y < 0 || c > 5 || r > 5) return;
    Gloob* g = OwnerAt(c, r);
    if (!g) return;
    g->Wake();
    // The first click on a gloob only selects it with the count at 0; reactions come from later
    // clicks on the same gloob.
    if (g != clickTarget)
    {
        clickTarget = g;
        clickCount = 0;
        return;
    }
    // Locked, super and rainbow gloobs give no click reactions unless they are fat.
    if (!g->fat && (g->locked || g->super || g->color == kRainbow)) return;
    bool started = true;
    if (g->fat)
    {
        // The count only advances when the reaction started, so a refused reaction is tried again
        // on the next click. Counts with no reaction simply pass through, for example 0, 4 and 6.
        switch (clickCount)
        {
        case 1:
        case 2: started = g->FatPoke(); break;
        case 5:
        case 9: started = g->FatDizzy(); break;
        case 7: started = g->FatHurk(); break;
        case 10: started = g->FatRelief(); break;
        default: break;
        }
    }
    else
    {
        switch (clickCount)
        {
        case 1:
        case 2: started = g->Poke(); break;
        case 3: started = g->Oggle(); break;
        case 5: started = g->Cough(); break;
        case 7: started = g->SmallSneeze(); break;
        case 9: started = g->HugeSneeze(); break;
        default: break;
        }
    }
    if (started) clickCount++;
}

void Board::UpdateRestingMouse()
{
    // The kicked cursor glides away and slows down.
    if (cursorKick)
    {
        // The kick is applied in whole pixels and shrinks to 0.95 of itself per update; a 12-pixel
        // kick along one axis stops after about 62 updates, once it rounds to 0.
        int dx = int(std::lround(kickVector.x)), dy = int(std::lround(kickVector.y));
        if (dx == 0 && dy == 0) cursorKick = false;
        else
        {
            int mx, my;
            if (platform::GetMousePosition(mx, my)) platform::WarpMouse(mx + dx, my + dy);
            kickVector = kickVector * 0.95f;
        }
    }

    // Idle watching pauses while dragging, while the app is busy, during dialogs, after game over
    // and on boards that do not react.
    bool watching = !IsDragging() && gApp && !app->IsBusy() && !noReactions && !(owner && owner->ShowsDialog()) &&
                    !(owner && owner->GameOverShown());
    if (!watching) return;
    idleMouseTicks++;
    Point mouse = app->mousePosition;
    bool outside = false;
    // Every 50 updates, outside headless mode, a failed mouse position read counts as the pointer
    // having left the window. This resets the idle timer just as movement does.
    if (idleMouseTicks % 50 == 0)
    {
        int mx, my;
        outside = !platform::IsHeadless() && !platform::GetMousePosition(mx, my);
    }
    if (!(mouse == idleMousePoint) || outside)
    {
        idleMouseTicks = 0;
        idleMousePoint = mouse;
        if (glaringGloob)
        {
            glaringGloob->Unstare();
            glaringGloob = nullptr;
        }
        return;
    }
    // After 700 updates with the mouse still, the unlocked gloob under it starts staring. Integer
    // truncation would map small negative offsets to cell 0, so the origin is compared first.
    if (idleMouseTicks == 700 && !glaringGloob)
    {
        Point origin = GetScreenPosition();
        int c = int(mouse.x - origin.x) / 80, r = int(mouse.y - origin.y) / 80;
        if (mouse.x >= origin.x && mouse.y >= origin.y && c <= 5 && r <= 5)
        {
            Gloob* g = OwnerAt(c, r);
            if (g && !g->locked)
            {
                glaringGloob = g;
                g->Stare();
            }
        }
    }
    // At 1100 updates the staring gloob reacts: any drag is cancelled and the cursor is kicked 12
    // pixels in a random direction. The counter keeps running, but nothing more happens until the
    // mouse moves.
    if (idleMouseTicks == 1100 && glaringGloob)
    {
        CancelDrag();
        app->PlaySound("sounds\\speaks\\handsoff");
        glaringGloob->squashDown = 20;
        glaringGloob->Unstare();
        glaringGloob->shake = 0.75f;
        glaringGloob = nullptr;
        float a = float(gRandom.Get(360)) * kPi / 180.0f;
        kickVector = Point(12 * std::cos(a), 12 * std::sin(a));
        cursorKick = true;
    }
}

// ---------------------------------------------------------------------------
// Dragging

int Board::PartnerLine(Gloob* grid[6][6], bool row, int line) const
{
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = row ? grid[i][line] : grid[line][i];
        if (!g) continue;
        if (g->fat) return Wrap(line + 1);
        if (g->fatPart)
        {
            float offset = row ? g->partOffsetY : g->partOffsetX;
            return Wrap(offset != 0 ? line - 1 : line + 1);
        }
    }
    return -1;
}

void Board::OnDragStart(int x, int y)
{
    reversals = 0;
    clickTarget = nullptr;
    previewList.clear();
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;
    lockBumped = false;
    dragActive = false;

    // While gloobs fall, a settle check is pending, a scramble runs or lines slide back, no drag
    // is started and dragActive stays false.
    if (IsFalling() || settleCheckPending) return;
    locksThisSweep = 0;
    bigGroupMark = sixGroupMark = false;
    if (scrambler) return;
    cascadeStep = 0;
    RemoveHint();
    piecesRemoved = false;
    if (IsSlidingBack()) return;

    dragStarted = true;
    // The axis comes from the larger movement since the press: press (100, 100) and now (130, 110)
    // gives |10| < |30|, so rows.
    bool rows = std::fabs(float(y) - boardPressPoint.y) < std::fabs(float(x) - boardPressPoint.x);
    StartLineDrag(rows, float(x), float(y));
    lastDragPoint = Point(float(x), float(y));
}

void Board::StartLineDrag(bool rows, float x, float y)
{
    dragActive = true;
    matchFound = false;
    minOffset = -100000;
    maxOffset = 100000;
    if (app) app->SetCursor(CursorKind::Grab);
    lockLimited = false;
    draggingRows = rows;
    draggingColumns = !rows;
    lineCount = 1;
    // The line under the pointer is clamped to 0..5, so a point just off the board still picks an
    // edge line.
    int line = std::clamp(int(rows ? y : x) / 80, 0, 5);
    if ((rows ? y : x) < 0) line = 0;
    lines[0] = line;

    // A fat gloob drags its partner line along and never wraps.
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = rows ? cells[i][line] : cells[line][i];
        if (!g || !(g->fat || g->fatPart)) continue;
        int fatIndex;
        if (g->fat)
        {
            // The fat gloob's own cell is the left or upper of its two lines.
            lines[1] = Wrap(line + 1);
            fatIndex = i;
        }
        else
        {
            float along = rows ? g->partOffsetX : g->partOffsetY;
            float across = rows ? g->partOffsetY : g->partOffsetX;
            lines[1] = Wrap(across != 0 ? line - 1 : line + 1);
            // A part's along-line offset is -1 or 0, so adding it gives the index of the fat
            // gloob's own cell.
            fatIndex = i + int(along);
        }
        lineCount = 2;
        // The offset limits keep the two-wide block inside the board: with the fat gloob at index
        // 1 the lines may move from -80 (one cell back) to 240 (three cells forward).
        minOffset = -80.0f * float(fatIndex);
        maxOffset = 80.0f * float(4 - fatIndex);
        break;
    }

    for (int i = 0; i < 6; i++)
        for (int k = 0; k < lineCount; k++)
        {
            int c = rows ? i : lines[k], r = rows ? lines[k] : i;
            Gloob* g = cells[c][r];
            // A hole in any dragged line cancels the drag before it starts.
            if (!g)
            {
                draggingRows = draggingColumns = false;
                dragActive = false;
                return;
            }
            if (g->locked)
            {
                // A lock limits the lines to ±10 pixels and starts a 160-update red flash along
                // the locked gloob's line; flashAxis 1 marks a row and 2 a column.
                flashTicks = 160;
                flashCell = Cell{c, r};
                flashAxis = rows ? 1 : 2;
                minOffset = -10;
                maxOffset = 10;
                lockLimited = true;
            }
        }
}

void Board::MoveLines(bool rows, float delta)
{
    float* offsets = rows ? rowOffset : columnOffset;
    bool hitLimit = false;
    for (int k = 0; k < lineCount; k++)
    {
        float& o = offsets[lines[k]];
        float before = o;
        // Only whole pixels of the delta are used, so a movement of 0.7 pixels moves nothing.
        float moved = o + float(int(delta));
        o = std::clamp(moved, minOffset, maxOffset);
        // A bump is reported only on the update the clamp first bites: with a minimum of -10, an
        // offset of -8 and a delta of -5, the offset becomes -10 (not -13) and the bump fires; on
        // later updates the offset stays at -10, so no bump.
        if (o != before && o != moved) hitLimit = true;
    }
    if (hitLimit)
    {
        if (lockLimited)
        {
            lockBumped = true;
            app->PlaySound("sounds\\lockclank");
            if (rows) reversals = 0;
            flashTicks = 40;
        }
        else
        {
            // A fat gloob at the board edge: stars along the edge it bumped.
            float o = offsets[lines[0]];
            // The edge sparkles start 25 pixels into the upper or left line of the fat pair, at
            // the board side the lines were pushed toward.
            int fatLine = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            if (rows) SparkleLine(o > 0 ? 480.0f : 0.0f, 80.0f * float(fatLine) + 25, 0, 1);
            else SparkleLine(80.0f * float(fatLine) + 25, o > 0 ? 480.0f : 0.0f, 1, 0);
            app->PlaySound("Sounds\\GloobBump");
        }
    }
    int& plain = rows ? rowPreviewTicks : columnPreviewTicks;
    int& strong = rows ? rowStrongTicks : columnStrongTicks;
    // Each movement re-arms both countdowns: 2 runs the preview on the next update, 30 only after
    // the line has rested.
    plain = quickPreview ? 2 : 30;
    strong = strongPreviewMovesLeft >= 1 ? 2 : 30;
}

void Board::OnDrag(int x, int y)
{
    if (!dragActive || IsSlidingBack()) return;
    if (app) app->SetCursor(CursorKind::Grab);
    if (cursorLockTicks > 0)
    {
        // While the cursor is held, the pointer is warped back to the held point and the drag
        // input is ignored.
        platform::WarpMouse(int(cursorLockPoint.x), int(cursorLockPoint.y));
        return;
    }
    int mx, my;
    // The last real pointer position is kept, so that a later strong preview can hold the cursor
    // there.
    if (platform::GetMousePosition(mx, my)) cursorLockPoint = Point(float(mx), float(my));

    Point d(float(x) - lastDragPoint.x, float(y) - lastDragPoint.y);
    // Moving more than 25 pixels from where the outline stars appeared, on either axis, removes
    // them.
    if (std::fabs(float(x) - outlinePoint.x) > 25 || std::fabs(float(y) - outlinePoint.y) > 25)
        if (owner) RemoveOutlines(owner->effects);

    // Shaking a line back and forth makes its gloobs dizzy.
    bool reversed = (draggingRows && d.x * lastDelta.x < 0) || (draggingColumns && d.y * lastDelta.y < 0);
    // A reversal is movement whose sign along the drag axis is opposite to that of the last move.
    if (reversed)
    {
        reversals += 1;
        if (reversals > 5 && Mode() != GameMode::Begloobed)
            for (int k = 0; k < lineCount; k++)
                for (int i = 0; i < 6; i++)
                {
                    Gloob* g = draggingRows ? cells[i][lines[k]] : cells[lines[k]][i];
                    if (g) g->SpinEyes();
                }
    }
    lastDelta = d;

    // Switching axis early in a drag.
    if (!lockBumped)
    {
        // The axis may only switch before a lock bump and while the line is within 25 pixels of
        // rest, and only when the movement across it is more than three times the movement along
        // it. The offsets are zeroed and the drag restarts along the other axis from the last
        // point.
        if (draggingRows && std::fabs(rowOffset[lines[0]]) < 25 && std::fabs(d.y) / 3 > std::fabs(d.x))
        {
            for (int k = 0; k < lineCount; k++) rowOffset[lines[k]] = 0;
            pressPoint = lastDragPoint;
            StartLineDrag(false, lastDragPoint.x, lastDragPoint.y);
        }
        else if (draggingColumns && std::fabs(columnOffset[lines[0]]) < 25 && std::fabs(d.x) / 3 > std::fabs(d.y))
        {
            for (int k = 0; k < lineCount; k++) columnOffset[lines[k]] = 0;
            pressPoint = lastDragPoint;
            StartLineDrag(true, lastDragPoint.x, lastDragPoint.y);
        }
    }

    if (draggingRows) MoveLines(true, d.x);
    else if (draggingColumns) MoveLines(false, d.y);
    lastDragPoint = Point(float(x), float(y));
}

void Board::OnDragEnd(int x, int y)
{
    // The hint, outline stars, preview and countdowns are cleared on every release, even when no
    // move is evaluated.
    RemoveHint();
    if (owner) RemoveOutlines(owner->effects);
    previewList.clear();
    if (app) app->SetCursor(CursorKind::Arrow);
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;

    if (!dragActive || !IsDragging() || IsSlidingBack()) return;

    evaluatingMove = true;
    // The grid is saved before rotating so that RejectMove can restore it; evaluatingMove keeps
    // PopGroupAt from counting these pops as cascade steps.
    std::copy(&cells[0][0], &cells[0][0] + 36, &cellsBackup[0][0]);
    lockSkip = std::max(0, lockSkip - 1);
    // An undo step is pushed before the grid changes and dropped again if the move is rejected.
    if (owner) owner->PushUndo();

    int groups = 0;
    bool rows = draggingRows;
    float* offsets = rows ? rowOffset : columnOffset;
    bool moved = false;
    for (int k = 0; k < lineCount; k++)
    {
        // Each line turns by its offset rounded to whole cells: an offset of 130 gives (130 + 40)
        // / 80 = 2 cells.
        int n = NearestCells(offsets[lines[k]]);
        if (n != 0)
        {
            RotateLine(cells, rows, lines[k], n);
            moved = true;
        }
    }
    if (moved)
    {
        // Only cells of the moved lines start groups; each group popped counts once toward the
        // combo count that FinishMove uses.
        if (rows)
        {
            for (int c = 0; c < 6; c++)
                for (int k = 0; k < lineCount; k++) groups += PopGroupAt(c, lines[k]) ? 1 : 0;
        }
        else
        {
            for (int k = 0; k < lineCount; k++)
                for (int r = 0; r < 6; r++) groups += PopGroupAt(lines[k], r) ? 1 : 0;
        }
        ResolveExplosions();
        FinishMove(groups);
    }

    // matchFound is set by PopGroupAt once any group pops during this move.
    if (matchFound)
    {
        // On success the offsets go straight to 0, because the gloobs already sit in their rotated
        // cells. A rejected move keeps its offsets and eases back instead.
        for (int i = 0; i < 6; i++) rowOffset[i] = columnOffset[i] = 0;
        lineCount = 1;
        // The stored hint is reset to an empty move, so the next hint is searched afresh.
        hintLine = MoveLine();
        movesMade++;
        app->stats.moves++;
        refillPending = true;
        idleTicks = 0;
        lockGraceMoves = std::max(0, lockGraceMoves - 1);
        // Strong-preview moves are only used up outside a full refill.
        if (!fullRefill) strongPreviewMovesLeft--;
    }
    else
    {
        if (owner) owner->DropUndo();
        RejectMove(false);
        // On Casual with tips on, the hint is shown after each failed move during the first three
        // successful moves.
        if (CurrentDifficulty() == Difficulty::Casual && TipsOn() && movesMade < 3) ShowStoredHint();
    }
    evaluatingMove = false;
    draggingRows = draggingColumns = false;
    dragActive = false;
}

void Board::RejectMove(bool quiet)
{
    // A quiet rejection, or one while a dialog shows, does not cost the owner its no-bad-move
    // record.
    if (!quiet && owner && !owner->ShowsDialog()) owner->noBadMove = false;
    app->PlaySound("sounds\\badmove", soundVolume);
    // The backup taken before the rotation restores the grid; the lines still hold their drag
    // offsets, and UpdateSlideBack eases them to 0.
    std::copy(&cellsBackup[0][0], &cellsBackup[0][0] + 36, &cells[0][0]);
    if (draggingRows) slideBackRows = true;
    if (draggingColumns) slideBackColumns = true;
    evaluatingMove = false;
    draggingRows = draggingColumns = false;
    dragActive = false;
}

void Board::CancelDrag()
{
    previewList.clear();
    if (app) app->SetCursor(CursorKind::Arrow);
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;
    if (dragActive && IsDragging() && !IsSlidingBack())
    {
        // The current grid is first saved as the backup, so the rejection restores exactly the
        // grid as it is and only makes the lines slide back.
        std::copy(&cells[0][0], &cells[0][0] + 36, &cellsBackup[0][0]);
        evaluatingMove = true;
        RejectMove(true);
        evaluatingMove = false;
    }
    dragActive = false;
    draggingRows = draggingColumns = false;
    // Dropping the capture stops the gadget layer from delivering further drag events to this
    // board.
    if (gApp && gApp->capturedGadget == this)
    {
        // The gadget layer must not keep delivering the drag to us.
        dragging = false;
        gApp->capturedGadget = nullptr;
    }
}

void Board::UpdateSlideBack()
{
    auto ease = [](float* offsets, bool& active) {
        if (!active) return;
        bool allZero = true;
        for (int i = 0; i < 6; i++)
        {
            // Offsets shrink to 0.9 of themselves per update and snap to 0 below one whole pixel:
            // a full cell of 80 takes about 42 updates.
            offsets[i] *= 0.9f;
            if (int(offsets[i]) == 0) offsets[i] = 0;
            else allZero = false;
        }
        if (allZero) active = false;
    };
    ease(rowOffset, slideBackRows);
    ease(columnOffset, slideBackColumns);
}

void Board::RotateLine(Gloob* grid[6][6], bool row, int line, int n)
{
    Gloob* old[6];
    // The line is copied out first so that writing the rotated order cannot overwrite gloobs that
    // have not been moved yet.
    for (int i = 0; i < 6; i++) old[i] = row ? grid[i][line] : grid[line][i];
    for (int i = 0; i < 6; i++)
    {
        // The gloob at index i moves n places, to Wrap(i + n).
        int to = Wrap(i + n);
        if (row) grid[to][line] = old[i];
        else grid[line][to] = old[i];
    }
}

void Board::Rotate(bool row, int line, int cellsToMove) { RotateLine(cells, row, line, cellsToMove); }

bool Board::PlanDrag(const MoveLine& move, DragPlan& plan) const
{
    if (!move.Valid()) return false;
    // Fat hints point at the centre of the 2 x 2 block, 40 pixels in from its cell corner, so that
    // inset is removed before converting to cells.
    float inset = move.fat ? 40.0f : 0.0f;
    int fc = int(move.fromX - inset) / 80, fr = int(move.fromY - inset) / 80;
    int tc = int(move.toX - inset) / 80, tr = int(move.toY - inset) / 80;
    plan.column = fc;
    plan.row = fr;
    plan.alongRow = fr == tr;
    int from = plan.alongRow ? fc : fr, to = plan.alongRow ? tc : tr;
    // The distance is taken mod 6 and then turned into the shorter signed shift: a distance of 4
    // becomes -2 and a distance of 3 stays +3.
    int d = ((to - from) % 6 + 6) % 6;
    int shift = d <= 3 ? d : d - 6;
    int least, most;
    LineLimits(plan.alongRow, plan.alongRow ? fr : fc, least, most);
    // When a fat gloob forbids that direction, the other way round is tried: with limits -3..1, a
    // shift of +3 becomes -3.
    if (shift < least || shift > most) shift = shift > 0 ? shift - 6 : shift + 6;
    plan.cells = shift;
    // A zero shift is no drag, so it is reported as no plan.
    return shift >= least && shift <= most && shift != 0;
}

void Board::LineLimits(bool row, int line, int& leastCells, int& mostCells) const
{
    // Without a fat gloob a line may turn up to five cells either way.
    leastCells = -5;
    mostCells = 5;
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = row ? cells[i][line] : cells[line][i];
        if (!g || !(g->fat || g->fatPart)) continue;
        // The block's first index fixes the range: with the fat gloob at index 3 the line may move
        // from -3 to +1 cells.
        int fatIndex = i + int(g->fatPart ? (row ? g->partOffsetX : g->partOffsetY) : 0);
        leastCells = -fatIndex;
        mostCells = 4 - fatIndex;
        return;
    }
}

// ---------------------------------------------------------------------------
// Move preview

void Board::RunPreview(bool strong)
{
    float* offsets = draggingRows ? rowOffset : columnOffset;
    // offsets is chosen before the drag test, but it is only read when a drag runs.
    if (!IsDragging()) return;
    float w = quickPreview ? 15.0f : 30.0f;
    float o = offsets[lines[0]];
    float b = float(int(o) / 80 * 80);
    float gap = std::fabs(b - o);
    // The preview only runs while the lead line rests within w pixels of a whole cell. With w =
    // 30, an offset of 100 gives a gap of 20 and runs, 120 gives a gap of 40 and returns, and 150
    // gives a gap of 70 (close to 160) and runs.
    if (gap > w && gap < 80 - w) return;

    Gloob* saved[6][6];
    std::copy(&cells[0][0], &cells[0][0] + 36, &saved[0][0]);
    // The rotation is tried on the real grid and undone from the copy below, so nothing outside
    // this method sees the rotated grid.
    for (int k = 0; k < lineCount; k++) RotateLine(cells, draggingRows, lines[k], NearestCells(offsets[lines[k]]));
    std::vector<Cell> groupCells;
    FindGroups(&groupCells, false);
    previewList.clear();
    for (const Cell& c : groupCells)
        if (Gloob* g = cells[c.column][c.row]) previewList.push_back(g);
    std::copy(&saved[0][0], &saved[0][0] + 36, &cells[0][0]);

    bool cue = Mode() != GameMode::Begloobed && Mode() != GameMode::Mindbender;
    // The plain preview shakes the gloobs and plays its sound only when at least one of them has
    // no glow yet, so resting on the same spot stays silent.
    if (!strong)
    {
        bool fresh = false;
        for (Gloob* g : previewList) fresh |= g->previewGlow == 0;
        if (fresh && cue)
        {
            for (Gloob* g : previewList)
            {
                g->shake = 1;
                g->Wake();
            }
            app->PlaySound("sounds\\Gloobled", soundVolume);
        }
        return;
    }

    for (int i = 0; i < pieces.Count(); i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(i));
        // The strong glow is cleared on gloobs that dropped out of the preview and set to 10 only
        // on newly added ones.
        if (std::find(previewList.begin(), previewList.end(), g) == previewList.end()) g->strongGlow = 0;
    }
    bool any = false;
    for (Gloob* g : previewList)
        if (g->strongGlow == 0)
        {
            g->strongGlow = 10;
            any = true;
        }
    if (!any || Mode() == GameMode::Mindbender || !owner) return;
    outlinePoint = lastDragPoint;
    // With the quick preview the cursor is held for 40 updates while strong-preview moves remain
    // and trophies are off, otherwise for 2.
    if (quickPreview) cursorLockTicks = (strongPreviewMovesLeft > 0 && !owner->allowTrophies) ? 40 : 2;
    // Fizzy stars fade out around every gloob that would pop.
    Point origin = GetScreenPosition();
    for (Gloob* g : previewList)
    {
        if (g->drawPositions.empty()) continue;
        Point p = g->drawPositions[0];
        float size = g->fat ? 160.0f : 80.0f;
        for (int s = 0; s < 6; s++)
        {
            float a = float(gRandom.Get(360)) * kPi / 180.0f;
            // Six stars sit on a circle 0.45 of the gloob's size from its centre and drift outward
            // at 0.3 pixels per update; they are tagged so that OnDrag and OnDragEnd can remove
            // them.
            float cx = origin.x + p.x + size / 2 + std::sin(a) * size * 0.45f;
            float cy = origin.y + p.y + size / 2 - std::cos(a) * size * 0.45f;
            auto* fizz = new Animator_SpriteFader(app->Tex("Textures\\fizzystar"), palette.highlight[g->color], cx, cy,
                                                  Point(std::sin(a) * 0.3f, -std::cos(a) * 0.3f), 0.02f, 0.0f, 0);
            fizz->tag = kOutlineTag;
            owner->effects.Add(fizz);
        }
    }
}

// ---------------------------------------------------------------------------
// Groups, popping and scoring

void Board::GrowGroup(int column, int row, std::vector<Cell>& members, bool* visited) const
{
    members.clear();
    Gloob* start = cells[column][row];
    if (!start) return;
    int color = start->color;
    bool seen[6][6] = {};
    std::vector<Cell> open{{column, row}};
    seen[column][row] = true;
    std::vector<Cell> all;
    while (!open.empty())
    {
        Cell c = open.back();
        open.pop_back();
        all.push_back(c);
        // Only the four side neighbours count, and there is no wrap at the board edges.
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++)
        {
            int nc = c.column + dc[k], nr = c.row + dr[k];
            if (nc < 0 || nc > 5 || nr < 0 || nr > 5 || seen[nc][nr]) continue;
            Gloob* g = cells[nc][nr];
            // Fat parts carry the fat gloob's colour, so the flood fill crosses them and reaches
            // beyond the block.
            if (!g || g->color != color) continue;
            seen[nc][nr] = true;
            open.push_back({nc, nr});
        }
    }
    // Fat parts stand for their fat gloob, which counts once.
    for (const Cell& c : all)
    {
        // All cells reached are marked visited, including fat parts, so FindGroups never grows the
        // same group twice.
        if (visited) visited[c.column * 6 + c.row] = true;
        // A fat gloob plus two plain neighbours gives three members and therefore pops.
        if (!cells[c.column][c.row]->fatPart) members.push_back(c);
    }
    std::sort(members.begin(), members.end(),
              [](const Cell& a, const Cell& b) { return a.column != b.column ? a.column < b.column : a.row < b.row; });
}

bool Board::FindGroups(std::vector<Cell>* out, bool stopAtFirst)
{
    bool visited[36] = {};
    bool found = false;
    std::vector<Cell> members;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            if (visited[c * 6 + r] || !cells[c][r]) continue;
            GrowGroup(c, r, members, visited);
            // Only groups of three or more members count; smaller ones are skipped but stay marked
            // as visited.
            if (members.size() < 3) continue;
            found = true;
            // Members of every group found are appended; the same cell never appears twice because
            // visited cells are skipped.
            if (out) out->insert(out->end(), members.begin(), members.end());
            if (stopAtFirst) return true;
        }
    return found;
}

bool Board::StandsInGroup(int column, int row) const
{
    std::vector<Cell> members;
    GrowGroup(column, row, members);
    return members.size() >= 3;
}

void Board::LaunchEye(Gloob* gloob, float x, float y, bool rainbow)
{
    if (!owner) return;
    auto* eye = new Animator_EscapingEye(owner, x, y, gloob, 1);
    eye->rainbow = rainbow;
    owner->effects.Add(eye);
    flyingEyes.push_back(eye);
}

bool Board::PopGroupAt(int column, int row)
{
    // The eye list and the spanned flags are reset on every call, so the sparkle and the
    // whole-line trophy refer to this group alone.
    flyingEyes.clear();
    std::fill(columnSpanned, columnSpanned + 6, false);
    std::fill(rowSpanned, rowSpanned + 6, false);
    if (owner && owner->BlocksPopping()) return false;
    // Nothing pops while the doors are moving or not fully open.
    if (doorsClosing || doorsOpening || doorsPosition < 265) return false;
    if (!cells[column][row]) return false;

    // popId also changes when the group turns out too small; PopEffect compares it to shriek once
    // per group.
    popId++;
    supersThisStep = 0;
    std::vector<Cell> members;
    GrowGroup(column, row, members);
    if (members.size() < 3) return false;
    int m = int(members.size());
    bool begloobed = Mode() == GameMode::Begloobed;

    if (cascadeStep >= 6 && owner) owner->AwardTrophy(9);
    // From cascade step 5 on, a random plain member becomes super before popping, so it lands in
    // the explode queue below.
    if (cascadeStep >= 5 && !begloobed)
    {
        std::vector<Cell> normals;
        for (const Cell& c : members)
            if (cells[c.column][c.row]->IsNormal()) normals.push_back(c);
        if (!normals.empty())
        {
            const Cell& pick = normals[size_t(gRandom.Get(int(normals.size())))];
            cells[pick.column][pick.row]->super = true;
        }
    }

    matchFound = true;
    int points = 0;
    float centreX = 0, centreY = 0;
    int counted = 0;
    bool exploded = false;
    bool allRainbow = true;
    std::vector<Gloob*> doomed;
    std::vector<int> poppedColors;
    std::vector<bool> poppedNormal;
    Point origin = GetScreenPosition();
    for (const Cell& cell : members)
    {
        Gloob* g = cells[cell.column][cell.row];
        poppedColors.push_back(g->color);
        // "Normal" here means neither super nor fat; MakeGroupSuper only picks such members.
        poppedNormal.push_back(!g->super && !g->fat);
        if (g->color != kRainbow) allRainbow = false;
        float cx = origin.x + 80.0f * float(cell.column) + 40, cy = origin.y + 80.0f * float(cell.row) + 40;
        centreX += cx;
        centreY += cy;
        counted++;
        if (g->super)
        {
            explodeQueue.push_back(cell);
            points += 10;
            exploded = true;
        }
        else if (g->fat)
        {
            if (!fullRefill)
            {
                if (owner) owner->PopCounter();
                PopFatEffect(cell);
                // A fat gloob spans two columns and two rows, so it marks both of each as spanned.
                columnSpanned[cell.column] = columnSpanned[Wrap(cell.column + 1)] = true;
                rowSpanned[cell.row] = rowSpanned[Wrap(cell.row + 1)] = true;
                app->PlaySound("Sounds\\BigPop", soundVolume);
            }
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    Gloob* part = cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)];
                    cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)] = nullptr;
                    // The other three cells are cleared too, and their parts are collected for
                    // deletion along with the fat gloob.
                    if (part && part != g) doomed.push_back(part);
                }
            doomed.push_back(g);
            piecesRemoved = true;
            points += 40;
        }
        else
        {
            if (!fullRefill)
            {
                if (owner) owner->PopCounter();
                PopEffect(cell);
                columnSpanned[cell.column] = rowSpanned[cell.row] = true;
            }
            cells[cell.column][cell.row] = nullptr;
            if (hovered == g) hovered = nullptr;
            doomed.push_back(g);
            points += 10;
        }
    }
    // Worked total: five plain gloobs at level 3 score 50 + 5 × 2 + 25 × 2 = 110, which becomes
    // 220 at cascade step 1.
    if (owner) points += 5 * (owner->level - 1);
    if (m >= 4) points += 25 * (m - 3);
    if (allRainbow)
    {
        static const int rainbowPoints[4] = {3000, 6000, 12000, 21000};
        // m is at least 3 here, so the index runs from 0 to 3; groups of six or more share the
        // last value. The rainbow total replaces all other points.
        points = rainbowPoints[std::min(m, 6) - 3];
        if (!fullRefill) app->stats.rainbows++;
        AdjustLockSkip(3);
        app->PlaySound("sounds\\gotrainbow");
    }

    if (!fullRefill)
    {
        if (m == 7 && owner) owner->AwardTrophy(1);
        if (m >= 8 && owner) owner->AwardTrophy(2);
        if (owner) owner->ReduceSpeedBar(m);
        // The step advances at most once per app update and never while a player's move is
        // evaluated, so groups popping in the same update share one step.
        if (!evaluatingMove && lastStepTick != gApp->UpdateCount())
        {
            cascadeStep++;
            app->stats.cascades++;
            lastStepTick = gApp->UpdateCount();
        }
        sumX += centreX;
        sumY += centreY;
        sumCount += counted;
        popSoundPending = true;
        popSoundIndex = std::min(cascadeStep, 4);
        // The group centre is the average of its members' screen centres; the guard only avoids
        // dividing by zero.
        Point g(centreX / float(m < 2 ? 1 : m), centreY / float(m < 2 ? 1 : m));
        if (m >= 5)
        {
            bigGroupCentre = g;
            AdjustLockSkip(1);
            // Big groups leave a super only when no super exploded in them and group supers are
            // allowed.
            if (!exploded && groupSupersAllowed)
            {
                app->PlaySound("sounds\\manygloobs", soundVolume);
                bigGroupMark = true;
                MakeGroupSuper(members, poppedColors, poppedNormal, g);
            }
        }
        if (m >= 6)
        {
            AdjustLockSkip(1);
            for (Animator_EscapingEye* eye : flyingEyes) eye->sparkling = true;
            sixGroupMark = true;
        }
        if (cascadeStep >= 1)
        {
            ShowCascadeMark(g.x, g.y, std::min(cascadeStep, 10));
            // Each cascade group has a lockSkipChance percent chance of setting lockSkip.
            if (gRandom.Get(100) < lockSkipChance) AdjustLockSkip(1);
            if (cascadeStep >= 3 && !begloobed && owner)
            {
                auto* burst = new Animator_Starburst(g.x, g.y);
                burst->scale = cascadeStep >= 5 ? 2.0f : cascadeStep >= 4 ? 1.5f : 1.0f;
                owner->effects.Add(burst);
                app->PlaySound("sounds\\cascadepop", soundVolume);
            }
            if (cascadeStep >= 4 && !begloobed && owner)
            {
                auto ring = [&](int count, float radius, int stepDeg) {
                    for (int i = 0; i < count; i++)
                    {
                        float a = float(i * stepDeg);
                        auto* s = new Animator_StarSpeeder(g.x + SinDeg(a) * radius, g.y - CosDeg(a) * radius, a);
                        s->SetSpeedScale(0.5f);
                        s->size = 1;
                        s->fade = 0.025f;
                        owner->effects.Add(s);
                    }
                };
                ring(12, 25, 30);
                if (cascadeStep >= 5) ring(18, 150, 20);
            }
        }
        int awarded = points * (cascadeStep + 1);
        AwardPoints(awarded, g.x, g.y);
        scoreTotal += awarded;
    }

    // Deletion waits until scoring and effects are done, since those still read the gloobs.
    for (Gloob* d : doomed) DeleteGloob(d);
    bool allColumns = std::all_of(columnSpanned, columnSpanned + 6, [](bool b) { return b; });
    bool allRows = std::all_of(rowSpanned, rowSpanned + 6, [](bool b) { return b; });
    if ((allColumns || allRows) && owner && !fullRefill) owner->AwardTrophy(3);
    // During a silent full refill groups still pop but count as no group.
    return !fullRefill;
}

void Board::MakeGroupSuper(const std::vector<Cell>& members, const std::vector<int>& colors,
                           const std::vector<bool>& normal, Point centre)
{
    // The member nearest the group centre (the first on ties) leaves a super.
    Point origin = GetScreenPosition();
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < members.size(); i++)
    {
        const Cell& c = members[i];
        // Only popped cells qualify: a cell still holding a gloob, or one whose gloob was super or
        // fat, is skipped.
        if (!normal[i] || cells[c.column][c.row]) continue;
        float cx = origin.x + 80.0f * float(c.column) + 40, cy = origin.y + 80.0f * float(c.row) + 40;
        float d = (cx - centre.x) * (cx - centre.x) + (cy - centre.y) * (cy - centre.y);
        if (best < 0 || d < bestDistance)
        {
            best = int(i);
            bestDistance = d;
        }
    }
    if (best < 0) return;
    const Cell& c = members[size_t(best)];
    auto* g = new Gloob(this, colors[size_t(best)]);
    g->super = true;
    cells[c.column][c.row] = g;
    pieces.Add(g);
    // The new super is protected, so a neighbour exploding this step does not set it off.
    protectedSupers.push_back(c);
}

void Board::FinishMove(int groups)
{
    if (groups == 0) return;
    // Two or more groups from one player move score a 500-point combo centred on all popped cells;
    // three and four groups also award trophies.
    if (evaluatingMove && !fullRefill && groups >= 2 && sumCount > 0)
    {
        float cx = sumX / float(sumCount), cy = sumY / float(sumCount);
        app->PlaySound("sounds\\MultiPop");
        ShowCascadeMark(cx, cy, -1);
        if (owner) owner->comboCount++;
        AdjustLockSkip(3);
        AwardPoints(500, cx, cy);
        if (groups == 3 && owner) owner->AwardTrophy(16);
        if (groups == 4 && owner) owner->AwardTrophy(17);
    }
    if (!fullRefill)
    {
        if (bigGroupMark)
        {
            AwardPoints(250, bigGroupCentre.x, bigGroupCentre.y);
            ShowCascadeMark(bigGroupCentre.x, bigGroupCentre.y, -2);
        }
        if (sixGroupMark)
        {
            app->PlaySound("sounds\\BigScore");
            AwardPoints(1000, bigGroupCentre.x, bigGroupCentre.y);
        }
    }
    // The accumulators are cleared even on a silent full refill, so the next move starts from
    // zero.
    sumX = sumY = 0;
    sumCount = 0;
    scoreTotal = 0;
    bigGroupMark = sixGroupMark = false;
}

void Board::ResolveBoard()
{
    // Popping is only done on a full board; every cell is tried as a group start.
    if (AnyCellEmpty()) return;
    int groups = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) groups += PopGroupAt(c, r) ? 1 : 0;
    ResolveExplosions();
    FinishMove(groups);
    refillPending = true;
}

void Board::ShowCascadeMark(float x, float y, int step)
{
    if (!owner || Mode() == GameMode::Begloobed) return;
    // Step -1 marks a combo, -2 a big group; positive steps the cascade.
    const char* image = step == -1 ? "Textures\\Combo" : step == -2 ? "Textures\\Chaboom" : "Textures\\ScoreUp";
    auto* mark = new Animator_ScoreUp(x, y, app->Tex(image), step > 0 ? step : 0);
    owner->effects.Add(mark);
}

void Board::PopEffect(Cell cell)
{
    if (!owner) return;
    Gloob* g = cells[cell.column][cell.row];
    if (!g) return;
    Point p = CellCentreScreen(cell.column, cell.row);
    if (Mode() == GameMode::Begloobed)
    {
        // Begloobed shows a gem shrinking instead, with frames capped at index 7.
        owner->effects.Add(new Animator_SpriteShrinker(app->Strip("Textures\\Bonus\\BeGloobs"), std::min(g->color, 7), p.x, p.y));
        return;
    }
    if (g->locked) BreakLock(cell, g);
    owner->CountPop();
    LaunchEye(g, p.x, p.y, g->color == kRainbow);
    const Color& base = palette.base[g->color];
    owner->effects.Add(new Animator_Shockwave(p.x, p.y));
    auto* splash = new Animator_SpriteStrip(app->Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f);
    splash->scale = 0.5f;
    splash->color = base;
    owner->effects.Add(splash);
    for (int i = 0; i < 5; i++)
        owner->effects.Add(new Animator_Fuzz(p.x + float(gRandom.Get(50, true)), p.y + float(gRandom.Get(50, true)), base));
    // Twelve fuzz balls form a ring 65 pixels out, each shifted a few pixels at random.
    for (int a = 0; a < 360; a += 30)
        owner->effects.Add(new Animator_Fuzz(p.x + SinDeg(float(a)) * 65 + float(gRandom.Get(8, true)),
                                             p.y - CosDeg(float(a)) * 65 + float(gRandom.Get(8, true)), base));
    for (int i = 0; i < 2; i++)
        owner->effects.Add(new Animator_Star(p.x + float(gRandom.Get(30, true)), p.y + float(gRandom.Get(30, true))));

    // One shriek per group; the voices take turns.
    static int lastShriekId = -1;
    // popId changes per group, so only the first cell of each group shrieks.
    if (lastShriekId != popId)
    {
        lastShriekId = popId;
        app->PlaySound(String::Format("sounds\\speaks\\popshriek%d", gShriekCounter % 6 + 1), soundVolume);
        gShriekCounter += 1 + gRandom.Get(2);
    }
}

// ---------------------------------------------------------------------------
// Special gloobs

void Board::AdjustLockSkip(int delta)
{
    // The clamp keeps lockSkip at 0 or 1: any positive delta sets it and a negative one clears it.
    // In Classic mode a set lockSkip blocks the next lock.
    lockSkip = std::clamp(lockSkip + delta, 0, 1);
    if (Mode() == GameMode::Speed && owner) owner->speedPauseTicks = 100;
}

void Board::MaybeLockGloob()
{
    // Classic mode also waits out lockSkip and the grace moves, and no mode locks beyond
    // allowedLocks.
    if (Mode() == GameMode::Begloobed || lockChance == 0) return;
    if (owner && owner->BlocksPopping()) return;
    if (Mode() == GameMode::Classic && (lockSkip != 0 || lockGraceMoves != 0)) return;
    if (CountLocked() >= allowedLocks) return;
    int a = lockChance;
    float fill = owner ? owner->BottleFillPercent() : 100;
    // Below half fill the chance shrinks in proportion: a chance of 20 at 25 percent fill gives 20
    // × 25 / 50 = 10.
    if (fill < 50) a = int(float(a) * float(int(fill)) / 50.0f);
    if (gRandom.Get(100) <= a) LockRandomGloob(false);
}

void Board::LockRandomGloob(bool keepTrying)
{
    // Normally a single random cell is tried; keepTrying allows 151 tries. Fat gloobs and parts
    // are never locked.
    int tries = keepTrying ? 151 : 1;
    Gloob* found = nullptr;
    int fc = 0, fr = 0;
    for (int i = 0; i < tries && !found; i++)
    {
        int c = gRandom.Get(6), r = gRandom.Get(6);
        Gloob* g = cells[c][r];
        if (g && !g->locked && !g->fat && !g->fatPart)
        {
            found = g;
            fc = c;
            fr = r;
        }
    }
    if (found)
    {
        found->Lock();
        app->stats.locks++;
        // A hint whose line now holds the new lock is removed.
        if (hint && hintLine.Valid())
        {
            bool vertical = hintLine.fromX == hintLine.toX;
            int hc = int(hintLine.fromX) / 80, hr = int(hintLine.fromY) / 80;
            if ((vertical && hc == fc) || (!vertical && hr == fr)) RemoveHint();
        }
        // Drawn last, so that its lock lies over its neighbours.
        pieces.Remove(found);
        pieces.Add(found);
        // A drag whose lines hold the new lock is cancelled.
        if ((draggingRows && std::find(lines, lines + lineCount, fr) != lines + lineCount) ||
            (draggingColumns && std::find(lines, lines + lineCount, fc) != lines + lineCount))
            CancelDrag();
        if (!extraLockRunning)
        {
            app->PlaySound("Sounds\\Lockit", soundVolume, 0.8f + float(gRandom.Get(26)) / 100.0f);
            if (owner)
            {
                owner->lockSeen = true;
                owner->lockFreeLevels = 0;
            }
        }
    }
    int level = EffectiveLevel();
    // Above level 6 a second, silent lock roll happens with a (level - 6) × extraLockFactor
    // percent chance; the flag stops it from chaining further.
    if (!extraLockRunning && level > 6 && owner && gRandom.Get(100) < (level - 6) * owner->extraLockFactor)
    {
        extraLockRunning = true;
        MaybeLockGloob();
        extraLockRunning = false;
    }
    // Below level 8 the next lock is always skipped. From 8 to 16 it is skipped unless Get(18 -
    // level) returns 0, for example out of 8 values at level 10.
    if (level < 8) AdjustLockSkip(1);
    else if (level <= 16)
    {
        int b = 18 - level;
        if (gRandom.Get(b) > 0) AdjustLockSkip(1);
    }
}

void Board::BreakLock(Cell cell, Gloob* gloob)
{
    locksThisSweep++;
    // Each lock broken in one sweep is worth 250 more: the third pays 750 and awards a trophy.
    if (locksThisSweep > 2 && owner) owner->AwardTrophy(14);
    Point origin = GetScreenPosition();
    AwardPoints(250 * locksThisSweep, origin.x + 80.0f * float(cell.column), origin.y + 80.0f * float(cell.row));
    UnlockEffect(cell);
    // If the board still holds its full count of locks, a few grace moves follow: 4 to 7 at
    // effective level 7 or less, 2 to 5 above it.
    if (CountLocked() >= allowedLocks) lockGraceMoves = gRandom.Get(4) + (EffectiveLevel() > 7 ? 2 : 4);
    gloob->locked = false;
}

void Board::UnlockEffect(Cell cell)
{
    if (!owner) return;
    Point p = CellCentreScreen(cell.column, cell.row);
    static const Color sparks[6] = {Color(1, 0, 0), Color(1, 0.5f, 0), Color(1, 1, 0),
                                    Color(0, 1, 0), Color(0, 0.5f, 1), Color(0.7f, 0, 1)};
    // Twelve lights leave at 30-degree steps and speed 3, cycling through the six spark colours
    // twice.
    for (int i = 0; i < 12; i++)
    {
        float a = float(i * 30);
        Point v(SinDeg(a) * 3, -CosDeg(a) * 3);
        owner->effects.Add(new Animator_Light(p.x, p.y, v, sparks[i % 6]));
    }
    app->PlaySound("sounds\\BreakLock", soundVolume, 0.8f + float(gRandom.Get(26)) / 100.0f);
}

void Board::ExplodeSuper(Cell cell)
{
    Gloob* g = cells[cell.column][cell.row];
    if (!g || !owner) return;
    if (g->locked) BreakLock(cell, g);
    owner->CountPop();
    owner->CountSuperPop();
    Point p = CellCentreScreen(cell.column, cell.row);
    LaunchEye(g, p.x, p.y, false);
    const Color& base = palette.base[g->color];
    auto* splash = new Animator_SpriteStrip(app->Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f * 2.5f);
    splash->scale = 0.5f;
    splash->color = base;
    owner->effects.Add(splash);
    for (int i = 0; i < 4; i++)
        owner->effects.Add(new Animator_Star(p.x + float(gRandom.Get(40, true)), p.y + float(gRandom.Get(40, true))));
    // 480 fuzz balls at 3-degree steps go four times round a circle 160 pixels out.
    for (int i = 0; i < 480; i++)
    {
        float a = float(i * 3);
        owner->effects.Add(new Animator_Fuzz(p.x + SinDeg(a) * 160 + float(gRandom.Get(40, true)),
                                             p.y - CosDeg(a) * 160 + float(gRandom.Get(40, true)), base));
    }
    if (cascadeStep >= 5)
    {
        for (int i = 0; i < 2; i++)
        {
            auto* wave = new Animator_Shockwave(p.x + 40, p.y + 40);
            wave->scale = 2;
            owner->effects.Add(wave);
        }
    }
    else
    {
        owner->effects.Add(new Animator_BombShockwave(p.x, p.y));
    }
    float angle = float(gRandom.Get(360));
    for (int i = 0; i < 10; i++)
    {
        owner->effects.Add(new Animator_StarSpeeder(p.x, p.y, angle));
        angle += 45 + float(gRandom.Get(10, true));
    }
    supersThisStep++;
    AdjustLockSkip(1);
    // Two or more supers in one step shake the screen, harder for three, but only up to cascade
    // step 4.
    if (supersThisStep >= 2 && cascadeStep <= 4) app->shake = supersThisStep >= 3 ? 50.0f : 25.0f;
}

void Board::PopFatEffect(Cell cell)
{
    Gloob* g = cells[cell.column][cell.row];
    if (!g || !owner) return;
    if (g->locked) BreakLock(cell, g);
    owner->CountPop();
    owner->CountFatPop();
    AdjustLockSkip(1);
    owner->MarkFatPopped();
    // The extra 40 pixels move the effects from the fat gloob's cell centre to the centre of its 2
    // x 2 block.
    Point p = CellCentreScreen(cell.column, cell.row) + Point(40, 40);
    LaunchEye(g, p.x, p.y, false);
    const Color& base = palette.base[g->color];
    auto* wave = new Animator_Shockwave(p.x, p.y);
    wave->scale = 1.5f;
    owner->effects.Add(wave);
    auto* splash = new Animator_SpriteStrip(app->Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f);
    splash->scale = 1.0f;
    splash->color = base;
    owner->effects.Add(splash);
    for (int i = 0; i < 4; i++)
        owner->effects.Add(new Animator_Star(p.x + float(gRandom.Get(60, true)), p.y + float(gRandom.Get(60, true))));
    for (int a = 0; a < 360; a += 15)
        owner->effects.Add(new Animator_Fuzz(p.x + SinDeg(float(a)) * 110 + float(gRandom.Get(10, true)),
                                             p.y - CosDeg(float(a)) * 110 + float(gRandom.Get(10, true)), base));
}

void Board::BlastEffect(Cell cell, Gloob* gloob)
{
    if (!owner || !gloob) return;
    if (gloob->locked) BreakLock(cell, gloob);
    owner->CountPop();
    Point p = CellCentreScreen(cell.column, cell.row);
    LaunchEye(gloob, p.x, p.y, gloob->color == kRainbow);
}

void Board::ResolveExplosions()
{
    std::vector<Cell> blast;
    auto addBlast = [&](Cell c) {
        if (std::find(blast.begin(), blast.end(), c) == blast.end()) blast.push_back(c);
    };
    // The queue grows while it is walked, so it is indexed rather than iterated; a chained super
    // is handled in the same pass.
    for (size_t i = 0; i < explodeQueue.size(); i++)
    {
        Cell cell = explodeQueue[i];
        Gloob* g = cells[cell.column][cell.row];
        // Cells emptied or no longer super since they were queued are skipped.
        if (!g || !g->super) continue;
        if (!fullRefill && owner) owner->PopCounter();
        if (!fullRefill) ExplodeSuper(cell);
        explodedCells.push_back(cell);
        cells[cell.column][cell.row] = nullptr;
        DeleteGloob(g);
        piecesRemoved = true;
        static const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto& d : around)
        {
            int c = cell.column + d[0], r = cell.row + d[1];
            // The blast reaches all eight neighbours without wrapping at the edges.
            if (c < 0 || c > 5 || r < 0 || r > 5) continue;
            Gloob* n = cells[c][r];
            if (!n) continue;
            Cell nc{c, r};
            if (n->super && !n->fat && !n->fatPart)
            {
                // Neighbouring supers chain unless they were just made by MakeGroupSuper or are
                // already queued.
                if (std::find(protectedSupers.begin(), protectedSupers.end(), nc) == protectedSupers.end() &&
                    std::find(explodeQueue.begin(), explodeQueue.end(), nc) == explodeQueue.end())
                    explodeQueue.push_back(nc);
            }
            else if (n->fat || n->fatPart)
            {
                // A hit on any cell of a fat block blasts the block through its own cell, added
                // once.
                Cell fatCell{c + (n->fatPart ? int(n->partOffsetX) : 0), r + (n->fatPart ? int(n->partOffsetY) : 0)};
                addBlast(fatCell);
            }
            else if (std::find(blast.begin(), blast.end(), nc) == blast.end())
            {
                blast.push_back(nc);
                if (!fullRefill && owner) owner->PopCounter();
            }
        }
        app->PlaySound(cascadeStep < 5 ? "Sounds\\BigBang" : "sounds\\cascadepop", soundVolume);
        if (owner) owner->ReduceSpeedBar(8);
    }
    for (const Cell& cell : blast)
    {
        Gloob* g = cells[cell.column][cell.row];
        if (!g) continue;
        if (g->fat)
        {
            if (!fullRefill)
            {
                if (owner) owner->PopCounter();
                PopFatEffect(cell);
                app->PlaySound("Sounds\\BigPop", soundVolume);
            }
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    // The fat gloob's four cells are cleared and its parts deleted with it.
                    Gloob* part = cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)];
                    cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)] = nullptr;
                    if (part && part != g) DeleteGloob(part);
                }
            DeleteGloob(g);
            piecesRemoved = true;
        }
        else
        {
            if (!fullRefill) BlastEffect(cell, g);
            cells[cell.column][cell.row] = nullptr;
            DeleteGloob(g);
        }
    }
    explodeQueue.clear();
    protectedSupers.clear();
    if (supersThisStep == 3 && owner) owner->AwardTrophy(18);
    if (supersThisStep == 4 && owner) owner->AwardTrophy(19);
}

void Board::CountSupers()
{
    // Counts supers so that ScatterSupers can hand the same number out again.
    carriedSupers = 0;
    for (int i = 0; i < pieces.Count(); i++)
        if (static_cast<Gloob*>(pieces.Get(i))->super) carriedSupers++;
}

void Board::ScatterSupers()
{
    for (int i = 0; i < carriedSupers && pieces.Count() > 0; i++)
    {
        // Picks are random and may repeat or land on a fat gloob or part, so fewer supers than
        // carriedSupers can result.
        Gloob* g = static_cast<Gloob*>(pieces.Get(gRandom.Get(pieces.Count())));
        if (!g->fat && !g->fatPart) g->super = true;
    }
    carriedSupers = 0;
}

// ---------------------------------------------------------------------------
// Falling and refill

void Board::DropGloob(int column, int row, bool leaving)
{
    column = Wrap(column);
    row = Wrap(row);
    Gloob* g = cells[column][row];
    if (!g) return;
    cells[column][row] = nullptr;
    // A fat part is deleted rather than dropped; UpdateFalling rebuilds the parts when the fat
    // gloob lands.
    if (g->fatPart)
    {
        DeleteGloob(g);
        return;
    }
    Falling f;
    f.x = 80.0f * float(column);
    f.y = 80.0f * float(row);
    // Lower rows start faster: row 0 falls at 1 pixel per update and row 5 at about 1.83.
    f.vy = float(row) / 6.0f + 1;
    f.acceleration = 0.06f;
    f.gloob = g;
    f.leaving = leaving;
    falling.push_back(f);
}

void Board::UpdateFalling()
{
    do
    {
        bool hadFalling = !falling.empty();
        for (size_t i = 0; i < falling.size();)
        {
            Falling& f = falling[i];
            // Falling speeds up more and more, since the acceleration itself grows 4 percent each
            // update.
            f.y += f.vy;
            f.vy += f.acceleration;
            f.acceleration *= 1.04f;
            // Gloobs still above the board only move; landing tests begin once they reach the
            // grid.
            if (f.y < 0)
            {
                i++;
                continue;
            }
            int column = int(f.x) / 80, row = int(f.y) / 80;
            if (f.leaving)
            {
                // Leaving gloobs fall through and are deleted once they reach row 7, 560 pixels
                // down, below the board.
                if (row >= 7)
                {
                    Gloob* g = f.gloob;
                    falling.erase(falling.begin() + long(i));
                    DeleteGloob(g);
                    continue;
                }
                i++;
                continue;
            }
            Gloob* g = f.gloob;
            bool lands;
            if (g->fat)
                lands = row >= 4 || (row + 2 <= 5 && (cells[column][row + 2] || cells[Wrap(column + 1)][row + 2]));
            else lands = row >= 5 || cells[column][row + 1] != nullptr;
            if (!lands)
            {
                i++;
                continue;
            }
            // The first free row from here upwards receives the gloob.
            int target = -1;
            // The first free cell found scanning upward from the current row receives the gloob,
            // so a fast gloob that overshot still settles on the stack.
            for (int rr = std::min(row, g->fat ? 4 : 5); rr >= 0; rr--)
            {
                bool free = !cells[column][rr];
                if (g->fat) free = free && !cells[column + 1][rr] && !cells[column][rr + 1] && !cells[column + 1][rr + 1];
                if (free)
                {
                    target = rr;
                    break;
                }
            }
            if (target >= 0)
            {
                cells[column][target] = g;
                if (g->fat)
                {
                    const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
                    for (const auto& o : offs)
                    {
                        auto* part = new Gloob(this, g->color);
                        part->fatPart = true;
                        // Parts store the negative offset back to the fat gloob's cell, which
                        // OwnerAt and GrowGroup rely on.
                        part->partOffsetX = float(-o[0]);
                        part->partOffsetY = float(-o[1]);
                        cells[column + o[0]][target + o[1]] = part;
                        pieces.Add(part);
                    }
                }
                if (Mode() == GameMode::Begloobed && !fullRefill && gemLandingCooldown == 0)
                {
                    app->PlaySound("Sounds\\Bonus\\JewelLand");
                    // The gem landing sound is held back for 10 updates so that many landings play
                    // it once.
                    gemLandingCooldown = 10;
                }
            }
            falling.erase(falling.begin() + long(i));
            // Nowhere to land: the gloob leaves play.
            if (target < 0) DeleteGloob(g);
        }

        // Cascades are resolved when the last falling gloob lands, and on every pass during a full
        // refill.
        if ((hadFalling && falling.empty()) || fullRefill)
        {
            int groups = 0;
            for (int c = 0; c < 6; c++)
                for (int r = 0; r < 6; r++) groups += PopGroupAt(c, r) ? 1 : 0;
            ResolveExplosions();
            FinishMove(groups);
            refillPending = true;
            if (fullRefill) Refill();
            else if (!(owner && owner->ShowsLevelEndDialog()))
            {
                settleCheckPending = true;
                MaybeLockGloob();
            }
        }
    } while (fullRefill && !falling.empty());

    if (fullRefill && falling.empty())
    {
        // After a full refill, with tips on, a first move is planted for the player.
        if (Mode() != GameMode::Begloobed && TipsOn()) PlantMove();
        fullRefill = false;
    }
}

void Board::Refill()
{
    refillPending = false;
    GameMode mode = Mode();

    // 1. May a rainbow gloob appear?
    int rainbows = 0;
    for (int i = 0; i < pieces.Count(); i++)
        if (static_cast<Gloob*>(pieces.Get(i))->color == kRainbow) rainbows++;
    // A rainbow may appear only while at most two are on the board, never in Begloobed, and only
    // from level 5 (or Zen counter 2) on.
    bool rainbowAllowed = rainbows <= 2 && mode != GameMode::Begloobed;
    if (owner)
    {
        if (mode == GameMode::Zen) rainbowAllowed = rainbowAllowed && owner->ZenCounter() >= 2;
        else rainbowAllowed = rainbowAllowed && owner->level >= 5;
    }

    // 2. Gravity in a copy of the grid.
    Gloob* copy[6][6];
    std::copy(&cells[0][0], &cells[0][0] + 36, &copy[0][0]);
    struct Drop
    {
        int column, row;
        bool leaving;
    };
    std::vector<Drop> drops;
    bool moved[6][6] = {};  // original cells that must fall (remembered for DropGloob)
    auto settleColumn = [&](int c) {
        // Each gloob moves to the lowest free cell below it. Scanning from row 4 upward means
        // lower gloobs are settled before the ones above them.
        for (int r = 4; r >= 0; r--)
        {
            Gloob* g = copy[c][r];
            if (!g || g->fat || g->fatPart) continue;
            int target = r;
            while (target + 1 <= 5 && !copy[c][target + 1]) target++;
            if (target != r)
            {
                copy[c][target] = g;
                copy[c][r] = nullptr;
            }
        }
    };
    for (int c = 5; c >= 0; c--) settleColumn(c);

    // The fat gloob drops as a block. When one of its columns holds it up while
    // the other has holes below, the lowest gloobs of the holding column are
    // pushed out of the bottom of the board so that the block can drop onto
    // filled cells and no hole stays under it.
    int fc = -1, fr = -1;
    for (int c = 0; c < 6 && fc < 0; c++)
        for (int r = 0; r < 6; r++)
            if (copy[c][r] && copy[c][r]->fat)
            {
                fc = c;
                fr = r;
                break;
            }
    // Only a fat block with room below it is handled; the guard caps the loop at 12 rounds.
    if (fc >= 0 && fc < 5 && fr < 5)
    {
        for (int guard = 0; guard < 12; guard++)
        {
            auto holesBelow = [&](int col) {
                int n = 0;
                for (int rr = fr + 2; rr <= 5 && !copy[col][rr]; rr++) n++;
                return n;
            };
            int holesLeft = holesBelow(fc), holesRight = holesBelow(fc + 1);
            if (holesLeft == 0 && holesRight == 0) break;
            // When one column holds the block up while the other has holes below, the held
            // column's lowest gloobs are marked to leave the board, one per missing cell.
            if (holesLeft == 0 || holesRight == 0)
            {
                int held = holesLeft == 0 ? fc : fc + 1;
                int need = std::max(holesLeft, holesRight);
                for (int k = 0; k < need; k++)
                {
                    int bottom = 5;
                    while (bottom > fr + 1 && !copy[held][bottom]) bottom--;
                    if (bottom <= fr + 1) break;
                    Gloob* out = copy[held][bottom];
                    for (int c2 = 0; c2 < 6; c2++)
                        for (int r2 = 0; r2 < 6; r2++)
                            if (cells[c2][r2] == out && !moved[c2][r2])
                            {
                                drops.push_back({c2, r2, true});
                                moved[c2][r2] = true;
                            }
                    copy[held][bottom] = nullptr;
                    settleColumn(held);
                }
                continue;
            }
            // With holes under both columns the block drops by the smaller count and both columns
            // settle again.
            int drop = std::min(holesLeft, holesRight);
            Gloob* block[2][2];
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    block[dc][dr] = copy[fc + dc][fr + dr];
                    copy[fc + dc][fr + dr] = nullptr;
                }
            fr += drop;
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++) copy[fc + dc][fr + dr] = block[dc][dr];
            settleColumn(fc);
            settleColumn(fc + 1);
        }
    }

    // Remember every gloob whose cell changed: it falls from its live cell.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            Gloob* g = cells[c][r];
            if (!g || moved[c][r]) continue;
            // Every gloob whose cell differs in the copy is dropped from its live cell, unless it
            // already leaves.
            if (copy[c][r] != g) drops.push_back({c, r, false});
        }

    // 3. New gloobs for every empty cell of the copy.
    std::vector<Cell> fresh;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!copy[c][r])
            {
                auto* g = new Gloob(this, 0);
                copy[c][r] = g;
                fresh.push_back({c, r});
                // Each new gloob has a 1 in 50 chance of being rainbow, and at most one appears
                // per refill.
                if (rainbowAllowed && gRandom.Get(50) == 0)
                {
                    g->color = kRainbow;
                    rainbowAllowed = false;
                }
            }
    auto isFresh = [&](int c, int r) {
        return std::find(fresh.begin(), fresh.end(), Cell{c, r}) != fresh.end();
    };

    // 4. Maybe a fat gloob among the new cells.
    if (!fresh.empty() && !HasFatGloob() && !piecesRemoved && !fullRefill && fatAllowed)
    {
        std::vector<Cell> order = fresh;
        ShuffleWith(order, random);
        for (const Cell& cell : order)
        {
            int c = cell.column, r = cell.row;
            if (c > 4 || r > 4) continue;
            bool ok = true;
            for (int dc = 0; dc < 2 && ok; dc++)
                for (int dr = 0; dr < 2 && ok; dr++)
                    ok = isFresh(c + dc, r + dr) && copy[c + dc][r + dr]->color != kRainbow;
            if (!ok) continue;
            copy[c][r]->fat = true;
            const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            for (const auto& o : offs)
            {
                Gloob* part = copy[c + o[0]][r + o[1]];
                part->fatPart = true;
                part->partOffsetX = float(-o[0]);
                part->partOffsetY = float(-o[1]);
            }
            if (owner) owner->MarkFatSeen();
            break;
        }
    }

    // 5. Colours, retried until the board keeps a move.
    for (int attempt = 0; attempt <= 10 && !fresh.empty(); attempt++)
    {
        // The first attempt starts from a random colour and steps ±1 to ±4 from one new cell to
        // the next, so neighbours seldom share a colour.
        int k = random.Get(gGloobColorCount);
        for (const Cell& cell : fresh)
        {
            Gloob* g = copy[cell.column][cell.row];
            if (g->fatPart) continue;
            // Retries copy the colour of a random old neighbour instead, making groups likely next
            // to the existing gloobs.
            if (attempt > 0)
            {
                std::vector<int> neighbours;
                const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; d++)
                {
                    int nc = cell.column + dc[d], nr = cell.row + dr[d];
                    if (nc < 0 || nc > 5 || nr < 0 || nr > 5 || isFresh(nc, nr)) continue;
                    if (copy[nc][nr]) neighbours.push_back(copy[nc][nr]->color);
                }
                ShuffleWith(neighbours, random);
                if (!neighbours.empty()) k = neighbours[0] % gGloobColorCount;
            }
            if (g->color != kRainbow) g->color = k;
            if (g->fat)
                for (int dc = 0; dc < 2; dc++)
                    for (int dr = 0; dr < 2; dr++) copy[cell.column + dc][cell.row + dr]->color = k;
            int dir = random.Get(2) ? 1 : -1;
            k = ((k + dir * (1 + random.Get(4))) % gGloobColorCount + gGloobColorCount) % gGloobColorCount;
        }
        if (noMoveGuarantee) break;
        Gloob* live[6][6];
        std::copy(&cells[0][0], &cells[0][0] + 36, &live[0][0]);
        // The copy is swapped into the live grid only for the move test and swapped back at once.
        std::copy(&copy[0][0], &copy[0][0] + 36, &cells[0][0]);
        bool ok = HasAnyMove();
        std::copy(&live[0][0], &live[0][0] + 36, &cells[0][0]);
        if (ok || attempt == 10) break;
        // A failed attempt also dissolves the fat block, so retries colour plain gloobs only.
        for (const Cell& cell : fresh)
        {
            Gloob* g = copy[cell.column][cell.row];
            g->fat = g->fatPart = false;
            g->partOffsetX = g->partOffsetY = 0;
        }
    }

    // 7. The new gloobs fall in from above the board; fat parts are made on landing.
    for (int c = 0; c < 6; c++)
    {
        int lowest = -1;
        for (const Cell& cell : fresh)
            if (cell.column == c) lowest = std::max(lowest, cell.row);
        if (lowest < 0) continue;
        for (int r = lowest; r >= 0; r--)
        {
            if (!isFresh(c, r)) continue;
            Gloob* g = copy[c][r];
            // New fat parts are deleted with their board link cleared, so ForgetGloob is never
            // run; landing rebuilds them.
            if (g->fatPart)
            {
                g->board = nullptr;
                delete g;
                continue;
            }
            Falling f;
            f.x = 80.0f * float(c);
            // New gloobs start stacked above the board: with lowest fresh row 2, row 2 starts at
            // -82 and row 1 at -164.
            f.y = 82.0f * float(r - lowest - 1);
            f.vy = 0.9f;
            f.acceleration = 0.06f;
            f.gloob = g;
            falling.push_back(f);
            pieces.Add(g);
        }
    }
    for (const Drop& d : drops) DropGloob(d.column, d.row, d.leaving);

    // 8. The shuffle sound when anything falls.
    if (!falling.empty() && mode != GameMode::Begloobed && !fullRefill) app->PlaySound("Sounds\\Shuffle", soundVolume);

    // 9. Gloobs above an exploded super are thrown up first.
    for (const Cell& e : explodedCells)
        for (Falling& f : falling)
        {
            int column = int(f.x) / 80;
            // Falling gloobs in an exploded super's column lose 4 from their speed and those in
            // neighbouring columns 3, so they first fly up; a fat gloob also checks its second
            // column.
            if (column == e.column) f.vy -= 4;
            else if (std::abs(column - e.column) == 1) f.vy -= 3;
            if (f.gloob->fat && (column + 1 == e.column || std::abs(column + 1 - e.column) == 1))
                f.vy -= (column + 1 == e.column) ? 4 : 3;
        }
    explodedCells.clear();
}

// ---------------------------------------------------------------------------
// Moves, hints and no-moves

bool Board::FatCellOnLastLine(Gloob* grid[6][6]) const
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (grid[c][r] && grid[c][r]->fat && (c == 5 || r == 5)) return true;
    return false;
}

// ---- The move search works on a packed copy of the grid: colours in an array
// and one bit per cell for each colour, so that a rotation costs six moves and a
// group test a few dozen bit operations. Cell (c, r) is bit r * 6 + c.

namespace
{
constexpr uint64_t kAllCells = (uint64_t(1) << 36) - 1;
constexpr uint64_t ColumnMask(int column)
{
    uint64_t m = 0;
    // Column c holds bits c, c + 6, …, c + 30.
    for (int r = 0; r < 6; r++) m |= uint64_t(1) << (r * 6 + column);
    return m;
}
constexpr uint64_t kNotColumn0 = kAllCells & ~ColumnMask(0);
constexpr uint64_t kNotColumn5 = kAllCells & ~ColumnMask(5);

struct PackedGrid
{
    // Gloobs with a colour outside 0..8 are left out of every mask.
    uint64_t byColor[9];  // the cells of each colour (8 = rainbow)
    uint64_t part;        // a fat gloob's other cells
    uint64_t fat;         // a fat gloob's own cell
};

// The twelve lines (columns and rows), in an order shuffled anew for every search.
struct SearchLine
{
    bool row;
    int index;
};
struct LineOrder
{
    SearchLine lines[12];
    LineOrder()
    {
        for (int i = 0; i < 6; i++)
        {
            lines[2 * i] = {false, i};
            lines[2 * i + 1] = {true, i};
        }
        for (int i = 0; i < 12; i++) std::swap(lines[i], lines[gRandom.Get(12)]);
    }
    const SearchLine* begin() const { return lines; }
    const SearchLine* end() const { return lines + 12; }
};

PackedGrid Pack(Gloob* const grid[6][6])
{
    PackedGrid p{};
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const Gloob* g = grid[c][r];
            if (!g || g->color < 0 || g->color > 8) continue;
            uint64_t bit = uint64_t(1) << (r * 6 + c);
            p.byColor[g->color] |= bit;
            if (g->fatPart) p.part |= bit;
            if (g->fat) p.fat |= bit;
        }
    return p;
}

// Moves every cell of a line one place toward index 0 (rows left, columns up).
uint64_t RotateMask(uint64_t m, bool row, int line)
{
    if (row)
    {
        int shift = line * 6;
        uint64_t segment = (m >> shift) & 0x3F;
        // For row lines the six bits shift down by one and bit 0 wraps to bit 5: a segment 000011
        // becomes 100001.
        uint64_t rotated = (segment >> 1) | ((segment & 1) << 5);
        return (m & ~(uint64_t(0x3F) << shift)) | (rotated << shift);
    }
    uint64_t column = ColumnMask(0) << line;
    uint64_t bits = m & column;
    // For column lines every bit moves up one row (6 bits) and the row-0 bit wraps 30 bits to row
    // 5.
    uint64_t rotated = (bits >> 6) | ((bits & (uint64_t(1) << line)) << 30);
    return (m & ~column) | rotated;
}

void RotatePacked(PackedGrid& p, bool row, int line)
{
    for (uint64_t& m : p.byColor) m = RotateMask(m, row, line);
    p.part = RotateMask(p.part, row, line);
    p.fat = RotateMask(p.fat, row, line);
}

// The mask covers column 5 and row 5 (bits 30 to 35).
bool PackedFatOnLastLine(const PackedGrid& p) { return (p.fat & (ColumnMask(5) | (uint64_t(0x3F) << 30))) != 0; }

// A group of three: cells of one colour joined side by side (no wrap), fat
// parts joining but not counting as members.
bool PackedHasGroup(const PackedGrid& p)
{
    for (uint64_t left : p.byColor)
    {
        // Cells of this colour are consumed group by group, while at least three non-part cells
        // remain.
        while (__builtin_popcountll(left & ~p.part) >= 3)
        {
            // ~left + 1 is the two's-complement negative of left, so the AND isolates its lowest
            // set bit, which seeds the group.
            uint64_t group = left & (~left + 1);
            uint64_t before = 0;
            while (group != before)
            {
                before = group;
                // The group grows one step each way until it stops changing. The column masks stop
                // sideways growth from wrapping into the next row; the AND with left drops any bit
                // shifted past cell 35.
                group |= ((group << 1) & kNotColumn0) | ((group >> 1) & kNotColumn5) | (group << 6) | (group >> 6);
                group &= left;
            }
            // Fat parts join a group but do not count toward the three.
            if (__builtin_popcountll(group & ~p.part) >= 3) return true;
            left &= ~group;
        }
    }
    return false;
}
} // namespace

bool Board::HasAnyMove()
{
    LineOrder order;
    const PackedGrid base = Pack(cells);
    for (const SearchLine& line : order)
    {
        int partner = PartnerLine(cells, line.row, line.index);
        PackedGrid g = base;
        // Each pass turns the line one more step; the sixth brings it back to its start, so a
        // group already on the board also counts as a move.
        for (int k = 0; k < 7; k++)
        {
            // Columns move up, rows to the left.
            RotatePacked(g, line.row, line.index);
            // A fat gloob's partner line turns with it, and positions that leave the block on the
            // last line are skipped.
            if (partner >= 0) RotatePacked(g, line.row, partner);
            if (PackedFatOnLastLine(g)) continue;
            if (PackedHasGroup(g)) return true;
        }
    }
    return false;
}

bool Board::LineHasLock(bool row, int line, int partner) const
{
    for (int i = 0; i < 6; i++)
    {
        const Gloob* a = row ? cells[i][line] : cells[line][i];
        // A negative partner means there is no partner line to check.
        const Gloob* b = partner < 0 ? nullptr : (row ? cells[i][partner] : cells[partner][i]);
        if ((a && a->locked) || (b && b->locked)) return true;
    }
    return false;
}

MoveLine Board::FindMove(bool respectLocks)
{
    LineOrder order;
    MoveLine result;
    hintIsFat = false;
    // Holes get new gloobs, so that a search also works while holes exist.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r])
            {
                // Holes get real gloobs that join pieces and stay on the board.
                cells[c][r] = new Gloob(this);
                pieces.Add(cells[c][r]);
            }
    const PackedGrid base = Pack(cells);
    for (const SearchLine& line : order)
    {
        int partner = PartnerLine(cells, line.row, line.index);
        // A line that a lock pins (or whose partner a lock pins) cannot be moved.
        if (respectLocks && LineHasLock(line.row, line.index, partner)) continue;
        PackedGrid g = base;
        for (int k = 1; k <= 7; k++)
        {
            RotatePacked(g, line.row, line.index);
            if (partner >= 0) RotatePacked(g, line.row, partner);
            if (PackedFatOnLastLine(g) || !PackedHasGroup(g)) continue;

            // Found: redo this rotation on the real grid to name the move.
            Gloob* before[6][6];
            std::copy(&cells[0][0], &cells[0][0] + 36, &before[0][0]);
            // The packed rotation moves toward index 0, so k packed steps equal RotateLine with
            // -k.
            RotateLine(cells, line.row, line.index, -k);
            if (partner >= 0) RotateLine(cells, line.row, partner, -k);
            std::vector<Cell> groupCells;
            FindGroups(&groupCells, false);
            // The last group cell that lies in the moved line(s).
            const Cell* chosen = nullptr;
            for (const Cell& gc : groupCells)
            {
                int idx = line.row ? gc.row : gc.column;
                // The last group cell lying in a moved line is chosen.
                if (idx == line.index || idx == partner) chosen = &gc;
            }
            if (chosen)
            {
                // The hint runs from that gloob's cell before the rotation to its cell after it;
                // fat hints add 40 to point at the block's centre.
                Gloob* moved = cells[chosen->column][chosen->row];
                for (int c = 0; c < 6 && !result.Valid(); c++)
                    for (int r = 0; r < 6; r++)
                        if (before[c][r] == moved)
                        {
                            float add = moved->fat ? 40.0f : 0.0f;
                            hintIsFat = moved->fat;
                            result.fat = moved->fat;
                            result.fromX = 80.0f * float(c) + add;
                            result.fromY = 80.0f * float(r) + add;
                            result.toX = 80.0f * float(chosen->column) + add;
                            result.toY = 80.0f * float(chosen->row) + add;
                            break;
                        }
            }
            std::copy(&before[0][0], &before[0][0] + 36, &cells[0][0]);
            // A rotation whose groups all lie outside the moved lines gives no hint, and the
            // search goes on.
            if (result.Valid()) return result;
        }
    }
    return result;
}

void Board::RemoveHint()
{
    if (hint)
    {
        hint->Kill();
        // The back pointer is cleared because the killed animator may outlive the hint.
        hint->board = nullptr;
        hint = nullptr;
    }
}

void Board::ShowArrow(const MoveLine& line, bool fat, bool firstMove)
{
    RemoveHint();
    if (!line.Valid() || !owner) return;
    // The extra 40 pixels turn cell corners into cell centres.
    OnHintShown(line.fromX + 40, line.fromY + 40, line.toX + 40, line.toY + 40, fat);
    Point origin = GetScreenPosition();
    bool edge = false;
    if (fat)
    {
        // Would the fat gloob, moved in the hint's direction, leave the board?
        float dx = line.toX - line.fromX, dy = line.toY - line.fromY;
        float endX = line.fromX - 40 + dx, endY = line.fromY - 40 + dy;
        // A fat gloob's corner must stay between 0 and 320, since from 320 its 160-pixel block
        // reaches the 480 edge.
        edge = endX < 0 || endY < 0 || endX > 320 || endY > 320;
    }
    hint = new Animator_Hint(origin.x + line.fromX + 40, origin.y + line.fromY + 40, origin.x + line.toX + 40,
                             origin.y + line.toY + 40, edge, fat);
    hint->firstMove = firstMove;
    hint->board = this;
    owner->effects.Add(hint);
}

void Board::ShowHint()
{
    if (IsFalling()) return;
    RemoveHint();
    if (AnyCellEmpty()) return;
    MoveLine move = FindMove(true);
    if (move.Valid())
    {
        hintLine = move;
        ShowArrow(hintLine, hintIsFat, false);
    }
    else
    {
        // With no move found, a settle check is scheduled so that CheckForMoves reports it.
        settleCheckPending = true;
    }
}

void Board::ShowStoredHint()
{
    if (!hintLine.Valid())
    {
        ShowHint();
        return;
    }
    ShowArrow(hintLine, hintIsFat, false);
}

void Board::CheckForMoves()
{
    // The check waits until nothing falls, no drag runs and no hole remains; settleCheckPending
    // stays set until then.
    if (IsFalling() || IsDragging() || AnyCellEmpty()) return;
    settleCheckPending = false;
    MoveLine move = FindMove(true);
    if (move.Valid()) return;
    // A group still standing means popping is pending, so the check is retried on a later update.
    if (FindGroups(nullptr, true))
    {
        settleCheckPending = true;
        return;
    }
    ReportNoMoves();
    lockBumped = false;
}

void Board::ReportNoMoves()
{
    if (owner) owner->ShowNoMoves();
}

void Board::UpdateIdleHint()
{
    GameMode mode = Mode();
    bool expert = CurrentDifficulty() == Difficulty::Expert;
    bool allowed = TipsOn() && !IsDragging() &&
                   (mode == GameMode::Zen || (mode != GameMode::Begloobed && mode != GameMode::Mindbender && !expert));
    if (!allowed) return;
    idleTicks++;
    // The idle counter wraps every 5000 updates, so blinks and wiggles repeat while the player
    // waits.
    if (idleTicks > 5000) idleTicks = 0;
    if (owner)
    {
        if (idleTicks == 1500) owner->SetHintBlink(200);
        if (idleTicks == 2500) owner->SetHintBlink(300);
        if (idleTicks == 4500) owner->SetHintBlink(400);
    }
    // At 2000, 3000 and 4000 updates the gloob that starts the found move wiggles, shaking harder
    // each time; the last wiggle lasts 180 updates.
    if ((idleTicks == 2000 || idleTicks == 3000 || idleTicks == 4000) && !expert && !AnyCellEmpty())
    {
        MoveLine move = FindMove(true);
        if (!move.Valid()) return;
        int c = int(move.fromX) / 80, r = int(move.fromY) / 80;
        Gloob* g = OwnerAt(c, r);
        if (!g) return;
        wiggleGloob = g;
        wiggleTicks = 120;
        if (idleTicks == 3000)
        {
            g->shake = 1.5f;
            g->Wake();
        }
        if (idleTicks == 4000)
        {
            g->shake = 2;
            wiggleTicks = 180;
            g->Wake();
        }
    }
}

void Board::PlantMove()
{
    while (true)
    {
        // A pair in columns 3 and 4, rows 1 to 3, is given one colour; a pair that would already
        // pop is undone and another is tried.
        int s = 3 + gRandom.Get(2), r = 1 + gRandom.Get(3), k = gRandom.Get(gGloobColorCount);
        Gloob* a = cells[s][r];
        Gloob* b = cells[s + 1][r];
        if (!a || !b || a->fat || a->fatPart || b->fat || b->fatPart) return;
        int oldA = a->color, oldB = b->color;
        a->color = b->color = k;
        if (FindGroups(nullptr, true))
        {
            a->color = oldA;
            b->color = oldB;
            continue;
        }
        // A third gloob in column 0 to 2, one row above or below, takes the same colour. The hint
        // drags it along its row next to the pair, forming an L of three. After 101 failures a new
        // pair is picked.
        for (int attempt = 0; attempt < 101; attempt++)
        {
            int col = gRandom.Get(3);
            int t = r + (gRandom.Get(2) ? 1 : -1);
            Gloob* third = cells[col][t];
            if (!third || third->fat || third->fatPart) continue;
            int old = third->color;
            third->color = k;
            if (FindGroups(nullptr, true))
            {
                third->color = old;
                continue;
            }
            // A third gloob already in column s - 1 is sent to column s + 1, beside b; otherwise
            // it goes to column s, beside a.
            int target = col == s - 1 ? s + 1 : s;
            hintLine.fromX = 80.0f * float(col);
            hintLine.fromY = 80.0f * float(t);
            hintLine.toX = 80.0f * float(target);
            hintLine.toY = 80.0f * float(t);
            hintIsFat = false;
            ShowStoredHint();
            if (hint) hint->firstMove = true;
            return;
        }
    }
}

void Board::StartScramble()
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r])
            {
                cells[c][r] = new Gloob(this);
                pieces.Add(cells[c][r]);
            }
    // A scramble fills every hole and clears every lock before the scrambler starts.
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->locked = false;
    auto* s = new Scrambler(this);
    AddChild(s);
    scrambler = s;
}

void Board::FillWithoutMatches()
{
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->ResetLooks(false);
    // Fat parts are plain gloobs again: the grid holds 36 independent cells.
    std::vector<Cell> members;
    // Whole groups are recoloured for at most 1000 passes.
    for (int guard = 0; guard < 1000 && FindGroups(nullptr, true); guard++)
    {
        std::vector<Cell> groupCells;
        FindGroups(&groupCells, false);
        for (const Cell& c : groupCells)
            if (cells[c.column][c.row]) cells[c.column][c.row]->Recolor(gRandom);
    }
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            Gloob* g = cells[c][r];
            if (!g) continue;
            // Every gloob is then recoloured once more and again while it stands in a group, up to
            // 100 times each.
            g->Recolor(gRandom);
            for (int guard = 0; guard < 100 && StandsInGroup(c, r); guard++) g->Recolor(gRandom);
        }
}

void Board::SparkleLine(float x, float y, float dx, float dy)
{
    if (!owner) return;
    Point origin = GetScreenPosition();
    for (int i = 0; i < 4; i++)
    {
        // Four stars spaced 39 pixels along the direction, each shifted a little at random.
        float px = x + dx * 39.0f * float(i) + float(gRandom.Get(20, true));
        float py = y + dy * 39.0f * float(i) + float(gRandom.Get(20, true));
        owner->effects.Add(new Animator_Star(origin.x + px, origin.y + py));
    }
}

// ---------------------------------------------------------------------------
// Drawing

void Board::BuildDrawPositions()
{
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->drawPositions.clear();
    bool rowsMoving = draggingRows || slideBackRows;
    bool columnsMoving = draggingColumns || slideBackColumns || scrambling;
    auto rowMoving = [&](int j) { return rowsMoving && std::find(lines, lines + lineCount, j) != lines + lineCount; };
    auto columnMoving = [&](int i) {
        return scrambling || (columnsMoving && std::find(lines, lines + lineCount, i) != lines + lineCount);
    };
    auto place = [](Gloob* g, float x, float y) {
        // Fat parts are never placed; the fat gloob draws for its whole block.
        if (g && !g->fatPart) g->drawPositions.push_back(Point(x, y));
    };

    // Rows and columns at -1 show the wrapped copies of the last line, so gloobs sliding out one
    // edge appear at the other.
    for (int i = -1; i <= 5; i++)
        for (int j = -1; j <= 5; j++)
        {
            if (rowMoving(Wrap(j)) || columnMoving(Wrap(i))) continue;
            place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i) + rowOffset[Wrap(j)], 80.0f * float(j) + columnOffset[Wrap(i)]);
        }
    for (int j = -1; j <= 5; j++)
    {
        if (!rowMoving(Wrap(j))) continue;
        float o = rowOffset[Wrap(j)];
        int shift = int(o) / 80;
        // A moving row is drawn over enough wrapped positions to fill the board: an offset of 100
        // gives shift 1, so i runs from -2 to 6 and x from -60 to 580, and the clip trims the
        // rest.
        for (int i = -shift - 1; i <= 6 - shift + (o > 0 ? 1 : 0); i++) place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i) + o, 80.0f * float(j));
    }
    for (int i = -1; i <= 5; i++)
    {
        if (!columnMoving(Wrap(i))) continue;
        float o = columnOffset[Wrap(i)];
        int shift = int(o) / 80;
        for (int j = -shift - 1; j <= 6 - shift + (o > 0 ? 1 : 0); j++) place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i), 80.0f * float(j) + o);
    }
    for (const Falling& f : falling) place(f.gloob, f.x, f.y);

    // The copy that lies on the board comes first: a gloob's squash follows its
    // first draw position, which must not jump when a wrapped copy appears.
    for (int k = 0; k < pieces.Count(); k++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(k));
        auto& p = g->drawPositions;
        if (p.size() < 2) continue;
        auto inside = std::find_if(p.begin(), p.end(), [](const Point& q) {
            return q.x + 40 >= 0 && q.x + 40 < 480 && q.y + 40 >= 0 && q.y + 40 < 480;
        });
        // The copy lying on the board is moved to the front of the list.
        if (inside != p.end() && inside != p.begin()) std::iter_swap(p.begin(), inside);
    }
}

void Board::DrawDragRainbow()
{
    if (flashTicks == 0)
    {
        Sprite* rainbow = app->Tex("Textures\\DragRainbow");
        if (draggingRows && !(owner && owner->ShowsDialog()))
        {
            // The strip's alpha follows the offset: 100 pixels give 0.4, and anything above 0.55
            // jumps to 0.65.
            float alpha = std::min(std::fabs(rowOffset[lines[0]]), 400.0f) / 250.0f;
            if (alpha > 0.55f) alpha = 0.65f;
            int top = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            gGraphics.SetAlpha(alpha);
            Draw::Stretched(rainbow, 240, 80.0f * float(top) + 40.0f * float(lineCount), float(lineCount), 1, 90);
        }
        else if (draggingColumns && !scrambler)
        {
            float alpha = std::min(std::fabs(columnOffset[lines[0]]), 400.0f) / 250.0f;
            if (alpha > 0.55f) alpha = 0.65f;
            int left = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            gGraphics.SetAlpha(alpha);
            Draw::Stretched(rainbow, 80.0f * float(left) + 40.0f * float(lineCount), 240, float(lineCount), 1, 0);
        }
        gGraphics.ResetColor();
    }
    else if (flashTicks % 40 > 20 && lockBumped)
    {
        gGraphics.SetColor(0.5f, 0, 0, 1);
        if (flashAxis == 2) gGraphics.FillRect(80.0f * float(flashCell.column) + 10, -25, 60, 530);
        else gGraphics.FillRect(-25, 80.0f * float(flashCell.row) + 10, 530, 60);
        gGraphics.ResetColor();
    }
}

void Board::Draw()
{
    // The board draws nothing during a silent full refill.
    if (fullRefill) return;
    Point origin(rect.x, rect.y);
    // Shut doors (position 0) hide the grid entirely; otherwise the grid layer is clipped to the
    // 480-pixel board.
    if (doorsPosition != 0)
    {
        gGraphics.PushClip();
        gGraphics.SetClip(0, 0, 480, 480);
        DrawDragRainbow();
        effects.Draw();
        BuildDrawPositions();
        pieces.Draw();
        gGraphics.PopClip();
    }
    gGraphics.ResetColor();
    // The two door halves slide apart as doorsPosition grows and are hidden once it reaches 265.
    if (doorsPosition < 265)
    {
        SpriteStrip* doors = app->Strip("Textures\\LevelupDoors");
        Draw::TopLeft(doors, 0, -8, -7 - doorsPosition);
        Draw::TopLeft(doors, 1, -8, doorsPosition + 247);
    }
    // The HUD is placed in screen coordinates, so the board origin is subtracted from each
    // position.
    Draw::TopLeft(app->Tex("Textures\\border"), 229 - origin.x, 29 - origin.y);
    GameMode mode = Mode();
    if ((mode == GameMode::Classic || mode == GameMode::Speed) && owner)
    {
        Draw::TopLeft(app->Tex("Textures\\Scrambles"), 497 - origin.x, 0 - origin.y);
        // At most three scramble stars are shown.
        int shown = std::min(owner->scramblesShown, 3);
        for (int i = 0; i < shown; i++)
            Draw::TopLeft(app->Tex("Textures\\ScrambleStar"), 675.0f + 36.0f * float(i) - origin.x, 0 - origin.y);
        Draw::TopLeft(app->Tex("Textures\\LevelStar"), 627 - origin.x, 535 - origin.y);
        owner->DrawLevelBadge(731 - origin.x, 573 - origin.y);
    }
}

void Board::DrawOverlay()
{
    if (fullRefill) return;
    // While the doors are not fully open, lock overlays are clipped to the gap between the door
    // halves.
    bool clipped = doorsPosition < 265;
    if (clipped)
    {
        gGraphics.PushClip();
        Point origin(rect.x, rect.y);
        float top = 254 - (doorsPosition + 7), bottom = doorsPosition + 247;
        gGraphics.SetClip(-origin.x, top, 800, std::max(0.0f, bottom - top));
    }
    bool flashing = flashTicks % 40 > 20 && lockBumped;
    for (int i = 0; i < pieces.Count(); i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(i));
        if (!g->locked) continue;
        if (flashing)
        {
            bool inLine = false;
            for (int c = 0; c < 6; c++)
                for (int r = 0; r < 6; r++)
                    if (cells[c][r] == g)
                        inLine = (flashAxis == 2 && c == flashCell.column) || (flashAxis == 1 && r == flashCell.row);
            if (inLine) gGraphics.SetColor(1, 0, 0, 1);
        }
        g->DrawLockOverlay();
        gGraphics.ResetColor();
    }
    if (clipped) gGraphics.PopClip();
}
