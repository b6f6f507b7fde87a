// libFuzzer target for the crash reporter's texts: the report server's XML
// answer and the report file that the fault handler wrote.
//
// Input: any bytes, read as the server's raw answer and as a report body
// (shown in the report window's text, built into a report with the same
// bytes as the player's description, and URL-encoded).
// Output: nothing; a crash, a sanitizer report or a time-out is the finding.
#include "app/CrashReport.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scratch();
    std::string text(reinterpret_cast<const char*>(data), size);
    CrashReport::Answer answer = CrashReport::ReadAnswer(text);
    (void)CrashReport::StatusText(answer, answer == CrashReport::Answer::Failed ? 3 : 1, text);
    (void)CrashReport::DisplayText(text);
    String report = CrashReport::Build("Gloob", text, text);
    (void)CrashReport::SendURL("reports.example", report);
    return 0;
}
