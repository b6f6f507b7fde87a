// The hardware tester's view of our OpenGL context: identity strings, limits,
// and test patterns drawn off screen and read back.
#pragma once
#include "render/HWTester.h"

namespace Compatibility
{
class GLTestDevice final : public HWTester::Device
{
public:
    std::string Vendor() override;
    std::string Renderer() override;
    std::string Version() override;
    // Where the driver reports it (NVX_gpu_memory_info, ATI_meminfo); else -1.
    int64_t VideoMemoryBytes() override;
    int MaxTextureSize() override;
    bool Render(const HWTester::Pattern& pattern, std::vector<uint32_t>& out, std::string& call) override;
};
} // namespace Compatibility
