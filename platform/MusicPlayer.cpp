// The tracker-module player: modules decoded by libopenmpt and mixed into the
// output stream, each with its own channel volume under one global volume.
#include "AudioInternal.h"
#include "Platform.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <atomic>

namespace platform
{

using namespace audio;

namespace
{
constexpr int kModuleSlotBits = 5;
static_assert((1 << kModuleSlotBits) == kMaxModules);

// The error of the latest call that sets one, kept atomic because these functions set it both
// inside and outside m.lock.
std::atomic<int> lastError{MusicOk};

bool Fail(int code)
{
    lastError = code;
    return false;
}

bool Succeed()
{
    lastError = MusicOk;
    return true;
}

// A module started playing: the quiet spell is over. A resting output wakes
// with the lock given up first, since the reopened device's thread takes it.
bool Heard(Mixer& m, std::unique_lock<std::mutex>& held)
{
    // Only music that goes to the audio output wakes it; music started with useOutput false never
    // does.
    bool wake = HeardLocked(m) && m.musicOnOutput;
    held.unlock();
    if (wake) WakeOutput();
    return Succeed();
}

// The slot behind a handle, or null (lock held).
ModuleSlot* Find(Mixer& m, uint32_t handle)
{
    // Zero never names a module, so it finds nothing even when slot 0 is free.
    if (handle == 0) return nullptr;
    // The low kModuleSlotBits bits pick the slot: with 32 slots, handle 0x45 gives 0x45 & 31 =
    // slot 5. The full value must then match, so a handle whose slot was cleared or refilled under
    // another handle finds nothing.
    ModuleSlot& s = m.modules[handle & (kMaxModules - 1)];
    return s.handle == handle ? &s : nullptr;
}
} // namespace

namespace audio
{
void MixModulesLocked(Mixer& m, float* block, int frames)
{
    // The scratch block must hold frames stereo pairs, 2 * frames floats; each module is decoded
    // into it and then added into block, so modules sum rather than overwrite.
    float* scratch = m.moduleBlock.data();
    for (ModuleSlot& s : m.modules)
    {
        if (!s.handle || s.status != MusicStatus::Playing) continue;
        size_t got =
            openmpt_module_read_interleaved_float_stereo(s.module, kOutputRate, size_t(frames), scratch);
        // Channel and global volumes are 0-100 each, so their product times 0.0001 runs from 0 to
        // 1: volume 50 under global 80 gives 0.4.
        float gain = float(s.volume) * float(m.musicGlobalVolume) * 0.0001f;
        for (size_t i = 0; i < got * 2; i++)
            block[i] += scratch[i] * gain;
        // Fewer frames than asked means the song reached its end.
        if (got < size_t(frames)) s.status = MusicStatus::Stopped;
    }
}
} // namespace audio

bool MusicStart(bool useOutput)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (m.musicStarted) return Fail(MusicErrorAlready);
    if (useOutput && !m.outputOpen) return Fail(MusicErrorDevice);
    m.musicStarted = true;
    m.musicOnOutput = useOutput;
    return Succeed();
}

// The modules are gathered under the lock and destroyed after it is released. Once a slot is
// cleared, no later mix can reach its module, and destroying does not hold the lock.
void MusicFree()
{
    Mixer& m = TheMixer();
    std::vector<openmpt_module*> doomed;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        for (ModuleSlot& s : m.modules)
        {
            if (s.handle) doomed.push_back(s.module);
            s = ModuleSlot();
        }
        m.musicStarted = false;
        m.musicOnOutput = false;
    }
    for (openmpt_module* module : doomed)
        openmpt_module_destroy(module);
}

bool MusicIsStarted()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.musicStarted;
}

int MusicErrorCode()
{
    return lastError;
}

uint32_t MusicLoad(const std::string& path, bool loop)
{
    // Checked before reading and parsing the file, so a call made too early costs nothing; the
    // check is repeated under the lock below.
    if (!MusicIsStarted())
    {
        Fail(MusicErrorNotStarted);
        return 0;
    }
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file))
    {
        Fail(MusicErrorFileOpen);
        return 0;
    }
    int error = OPENMPT_ERROR_OK;
    openmpt_module* module =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_store, nullptr, &error, nullptr, nullptr);
    if (!module)
    {
        Fail(error == OPENMPT_ERROR_OUT_OF_MEMORY ? MusicErrorMemory : MusicErrorFormat);
        return 0;
    }
    // A repeat count of -1 repeats forever and 0 plays once. MusicPlay sets it again from its own
    // flag.
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // MusicFree may have run while the file was parsed without the lock, so a module that
        // arrives after it is destroyed rather than stored.
        if (m.musicStarted)
        {
            for (int i = 0; i < kMaxModules; i++)
            {
                ModuleSlot& s = m.modules[i];
                if (s.handle) continue;
                s = ModuleSlot();
                s.handle = MakeHandle(m, i, kModuleSlotBits);
                s.module = module;
                s.loop = loop;
                Succeed();
                return s.handle;
            }
            // All kMaxModules slots are taken; the new module is destroyed below and 0 is
            // returned.
            Fail(MusicErrorMemory);
        }
        else
        {
            Fail(MusicErrorNotStarted);
        }
    }
    openmpt_module_destroy(module);
    return 0;
}

void MusicRelease(uint32_t handle)
{
    Mixer& m = TheMixer();
    openmpt_module* doomed = nullptr;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // An unknown or already released handle is ignored, so releasing twice does nothing.
        ModuleSlot* s = Find(m, handle);
        if (!s) return;
        doomed = s->module;
        *s = ModuleSlot();
    }
    openmpt_module_destroy(doomed);
}

bool MusicPlay(uint32_t handle, int position, bool useLoopFlag)
{
    Mixer& m = TheMixer();
    std::unique_lock<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    if (!s) return Fail(MusicErrorHandle);
    // The position is an order index, 0 up to the module's order count minus one; playback always
    // starts at row 0 of that order.
    if (position < 0 || position >= openmpt_module_get_num_orders(s->module)) return Fail(MusicErrorPosition);
    // The loop chosen at load counts only when the caller also asks for it here.
    openmpt_module_set_repeat_count(s->module, useLoopFlag && s->loop ? -1 : 0);
    openmpt_module_set_position_order_row(s->module, position, 0);
    s->status = MusicStatus::Playing;
    return Heard(m, guard);
}

bool MusicStop(uint32_t handle)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    if (!s) return Fail(MusicErrorHandle);
    // No status check: stopping a module that is stopped or paused succeeds.
    s->status = MusicStatus::Stopped;
    return Succeed();
}

bool MusicPause(uint32_t handle)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    if (!s) return Fail(MusicErrorHandle);
    if (s->status != MusicStatus::Playing) return Fail(MusicErrorNotPlaying);
    s->status = MusicStatus::Paused;
    return Succeed();
}

bool MusicResume(uint32_t handle)
{
    Mixer& m = TheMixer();
    std::unique_lock<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    if (!s) return Fail(MusicErrorHandle);
    // A module that is playing or stopped cannot be resumed; only a paused one can.
    if (s->status != MusicStatus::Paused) return Fail(MusicErrorNotPlaying);
    s->status = MusicStatus::Playing;
    return Heard(m, guard);
}

bool MusicSetVolume(uint32_t handle, int volume)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    if (!s) return Fail(MusicErrorHandle);
    s->volume = std::clamp(volume, 0, 100);
    return Succeed();
}

void MusicSetGlobalVolume(int volume)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    m.musicGlobalVolume = std::clamp(volume, 0, 100);
}

int MusicGetGlobalVolume()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.musicGlobalVolume;
}

MusicStatus MusicGetStatus(uint32_t handle)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    // An unknown handle reads as Stopped, which looks the same as a loaded module that is not
    // playing.
    return s ? s->status : MusicStatus::Stopped;
}

int MusicGetPosition(uint32_t handle)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    ModuleSlot* s = Find(m, handle);
    // -1 for an unknown handle; otherwise the order the decoder is at now.
    return s ? openmpt_module_get_current_order(s->module) : -1;
}

} // namespace platform
