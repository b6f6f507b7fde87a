/*
 * Runs the crash-report window that a relaunched program shows. It reads the report file, paints
 * its own pixel buffer with a built-in bitmap font, and either saves the report to a file or sends
 * it over HTTP. Run's event loop feeds HandleMouse, TypeText and Backspace, which move the window
 * through three views: the report, the description being typed (describing) and the result
 * (sending). A send runs in the background: Send starts a WebClient request, and Poll, called
 * after each pump, reads the answer, resends on "retry" up to kMostRetries times and enables the
 * button again after a failure. The game journal named in the report can be compressed,
 * Base64-encoded and attached.
 */
#include "app/CrashReportWindow.h"

#include "app/CrashReport.h"
#include "render/DebugFont.h"
#include "base/DiagnosticLog.h"
#include "Platform.h"
#include "PlatformCrash.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <zlib.h>

namespace
{
// The byte limit ReadReport passes to ReadWholeFile for the report file.
constexpr size_t kLongestReport = 256 * 1024;
constexpr uint32_t kButtonFace = 0xFFD4D0C8;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Packs an opaque ARGB value: Rgb(128, 128, 255) is 0xFF8080FF.
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Draws into a kWidth by kHeight ARGB buffer held by reference. Every write goes through Fill,
// which clips to the buffer, so shapes partly outside the window draw only their inside part.
struct Canvas
{
    std::vector<uint32_t>& pixels;

    void Fill(int x, int y, int w, int h, uint32_t color)
    {
        // Fill(-5, 0, 10, 1, c) clips to columns 0 to 4, and a width or height of zero or less
        // draws nothing.
        int x0 = std::max(0, x), y0 = std::max(0, y);
        int x1 = std::min(CrashReportWindow::kWidth, x + w), y1 = std::min(CrashReportWindow::kHeight, y + h);
        for (int py = y0; py < y1; py++)
            for (int px = x0; px < x1; px++) pixels[size_t(py) * CrashReportWindow::kWidth + size_t(px)] = color;
    }
    // A sunken (or raised) edge of one pixel around the rectangle.
    void Edge(int x, int y, int w, int h, bool sunken)
    {
        uint32_t light = kWhite, dark = Rgb(128, 128, 128);
        // A sunken edge is dark on the top and left and light on the bottom and right; a raised
        // edge swaps them.
        Fill(x, y, w, 1, sunken ? dark : light);
        Fill(x, y, 1, h, sunken ? dark : light);
        Fill(x, y + h - 1, w, 1, sunken ? light : dark);
        Fill(x + w - 1, y, 1, h, sunken ? light : dark);
    }
    // One line of text in the built-in font, clipped to the clip rectangle.
    void Text(const std::string& line, int x, int y, uint32_t color, int scale, int cx, int cy, int cw, int ch)
    {
        for (size_t i = 0; i < line.size(); i++)
        {
            // Each glyph is 7 rows of 5 bits, with bit 0x10 as the leftmost column; characters
            // advance by kCellWidth times scale.
            const uint8_t* rows = DebugFont::Glyph(static_cast<unsigned char>(line[i]));
            int gx = x + int(i) * DebugFont::kCellWidth * scale;
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++)
                {
                    if (!(rows[row] & (0x10 >> col))) continue;
                    for (int sy = 0; sy < scale; sy++)
                        for (int sx = 0; sx < scale; sx++)
                        {
                            int px = gx + col * scale + sx, py = y + row * scale + sy;
                            // Pixels outside the clip rectangle are skipped one by one, so a long
                            // line is cut at the panel's edge instead of spilling over.
                            if (px >= cx && py >= cy && px < cx + cw && py < cy + ch)
                                Fill(px, py, 1, 1, color);
                        }
                }
        }
    }
};

// Breaks the text into lines of at most `columns` characters, at spaces
// where it can; CR LF, LF and CR all end a line.
std::vector<std::string> Wrap(const std::string& text, int columns)
{
    std::vector<std::string> lines;
    std::string paragraph;
    auto flush = [&](const std::string& p) {
        std::string rest = p;
        // rfind from index columns can find a space exactly at columns, which keeps a full-width
        // line. With columns 10, "hello big world" cuts at index 9, giving "hello big" and then
        // "world".
        while (int(rest.size()) > columns)
        {
            size_t cut = rest.rfind(' ', size_t(columns));
            // When there is no space, or only a leading one, the line is cut hard at columns
            // characters, so a long word is still split.
            if (cut == std::string::npos || cut == 0) cut = size_t(columns);
            lines.push_back(rest.substr(0, cut));
            // The space at the cut is dropped; a hard cut keeps every character.
            rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
        }
        // The remainder is pushed even when empty, so blank lines in the text survive as empty
        // lines.
        lines.push_back(rest);
    };
    for (size_t i = 0; i < text.size(); i++)
    {
        char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // CR LF counts as one break, not two, so CR LF text gets no extra blank lines.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
            flush(paragraph);
            paragraph.clear();
        }
        else
        {
            paragraph += c;
        }
    }
    // The last paragraph is flushed even when empty, so text ending in a break gets a trailing
    // empty line and empty text gives one empty line.
    flush(paragraph);
    return lines;
}

// The text of the first element NAME in the body, or empty.
std::string ElementOf(const std::string& body, const std::string& name)
{
    // Only the first opening tag is used, and a missing closing tag after it gives empty instead
    // of the rest of the body.
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    size_t start = body.find(open);
    if (start == std::string::npos) return {};
    start += open.size();
    size_t end = body.find(close, start);
    return end == std::string::npos ? std::string() : body.substr(start, end - start);
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    // Standard Base64 with '=' padding: each 3 bytes become 4 characters, so 4 bytes give 8
    // characters ending in "==".
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// The report's own description of the application: the PRODUCT element.
std::string ProductOf(const std::string& body)
{
    size_t start = body.find("<PRODUCT>");
    size_t end = body.find("</PRODUCT>");
    // The test end < start + 9 also rejects a closing tag placed before the opening one. A missing
    // or empty PRODUCT falls back to "Gloob", and the name is cut to 64 bytes.
    if (start == std::string::npos || end == std::string::npos || end < start + 9) return "Gloob";
    std::string name = body.substr(start + 9, std::min<size_t>(end - start - 9, 64));
    return name.empty() ? "Gloob" : name;
}
} // namespace

// sendingAllowed keeps the caller's choice for good, while sendEnabled is the button's current
// state: sending turns it off and a failure turns it back on.
CrashReportWindow::CrashReportWindow(const std::string& name, const std::string& report, const std::string& server,
                                     bool sendingEnabled) :
    appName(name), body(report), host(server), sendingAllowed(sendingEnabled), sendEnabled(sendingEnabled)
{
    // An empty report, which is what a failed read gives, is shown as "(null)".
    display = body.empty() ? String("(null)") : CrashReport::DisplayText(body);
    const std::string journal = ElementOf(body, "JOURNAL");
    if (!journal.empty())
    {
        // When JournalElement gives nothing, the note says the game cannot go with the report.
        // Otherwise the note shows the size rounded up to whole KB, so 1500 bytes shows 2 KB.
        journalElement = JournalElement(journal, kLongestJournal);
        journalNote = journalElement.empty() ? String("The game that was being played is too long to go with the report.")
                                             : String::Format("Include the game that was being played (%d KB), so that "
                                                              "we can play it again up to the error",
                                                              int((journalElement.size() + 1023) / 1024));
    }
    // The player is told where the report goes before anything is sent.
    if (SavesToFile())
    {
        // The wording and the button label are chosen here by SavesToFile; PressSend checks it
        // again when it acts.
        intro = appName + " has encountered an unexpected error!  Pressing the 'Save Report' button will save this "
                          "error report, with your own description of what happened, to a file on this computer "
                          "that you can send to us.  This may help us resolve the problem in future releases.";
        sendText = "Save Report";
        return;
    }
    intro = appName + " has encountered an unexpected error!  Pressing the 'Send Report' button will send this "
                      "error report to Vantorel (" + host + ") via the web (an internet connection is required).  "
                      "This may help us resolve the problem in future releases.";
    sendText = "Send Report";
}

CrashReportWindow::~CrashReportWindow() = default;

std::string CrashReportWindow::ReadReport(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, kLongestReport)) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

int CrashReportWindow::RunFromFile(const std::string& path, const std::string& server)
{
    std::string report = ReadReport(path);
    // An empty server argument falls back to the build's default host.
    CrashReportWindow window(ProductOf(report), report, server.empty() ? std::string(CrashReport::kDefaultHost) : server);
    size_t slash = path.find_last_of('/');
    // The save folder is the report file's folder: "/tmp/r.txt" gives "/tmp", "/r.txt" gives "/",
    // and a bare name gives ".".
    window.SetSaveFolder(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash));
    return window.Run() ? 0 : 1;
}

// The send and close buttons split the width into two 30-pixel halves at y 385, below the text box
// (y 110 to 370) and above the journal box at 424. HandleMouse tests clicks against the same boxes
// that Render draws.
CrashReportWindow::Box CrashReportWindow::SendBox() const { return {10, 385, kWidth / 2 - 15, 30}; }
CrashReportWindow::Box CrashReportWindow::CloseBox() const { return {kWidth / 2 + 5, 385, kWidth / 2 - 15, 30}; }
CrashReportWindow::Box CrashReportWindow::TextBox() const { return {15, 110, kWidth - 30, 260}; }
CrashReportWindow::Box CrashReportWindow::JournalBox() const { return {10, 424, kWidth - 20, 28}; }

const String& CrashReportWindow::ShownText() const
{
    // The result view wins over the description view, which wins over the report.
    if (sending) return status;
    if (describing) return description;
    return display;
}

String CrashReportWindow::JournalElement(const std::string& journal, size_t longest)
{
    std::vector<uint8_t> raw;
    // A journal is a few KB a game; anything far larger is not one to send.
    if (!platform::ReadWholeFile(journal, raw, 16 * longest * 4) || raw.empty()) return {};
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    // A compression error, or output longer than longest, gives empty, which the window treats as
    // no journal to attach.
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK || size > longest)
        return {};
    packed.resize(size);
    return "<GAMEJOURNAL>" + Base64(packed) + "</GAMEJOURNAL>";
}

String CrashReportWindow::BodyToSend() const
{
    // Where the journal lay on this machine is the player's business, not the report's.
    std::string sent = body;
    // The whole JOURNAL element, tags included, is removed before sending, whether or not the game
    // itself is attached.
    size_t start = sent.find("<JOURNAL>"), end = sent.find("</JOURNAL>");
    if (start != std::string::npos && end != std::string::npos && end > start)
        sent.erase(start, end + std::strlen("</JOURNAL>") - start);
    if (!JournalIncluded()) return sent;
    // The update the fault came in, beside the game: where its replay should fault.
    const std::string update = ElementOf(body, "JOURNAL_UPDATE");
    // Only 1 to 9 digits pass, so the value stays below 2^31 and can carry no tags: "1234" adds
    // <GAMEUPDATE>1234</GAMEUPDATE>, while "12a" adds nothing.
    const bool number =
        !update.empty() && update.size() <= 9 && update.find_first_not_of("0123456789") == std::string::npos;
    return sent + journalElement + (number ? "<GAMEUPDATE>" + update + "</GAMEUPDATE>" : std::string());
}

void CrashReportWindow::PressSend()
{
    // Once closed is set, presses arriving later in the same event batch do nothing.
    if (!sendEnabled || closed) return;
    // The first press only opens the description view, and the next press saves or sends. After
    // the first send, every press goes straight to sending again.
    if (!describing && !sentOnce)
    {
        describing = true;
        const char* verb = SavesToFile() ? "save" : "send";
        const char* button = SavesToFile() ? "Save Now" : "Send Now";
        sendText = button;
        intro = String::Format("Preparing to %s report...\n\nPlease help us out by providing as much information as "
                               "you can about this crash, then clicking '%s.'", verb, button);
        scrollLines = 0;
        return;
    }
    // A press by the player restarts the count of automatic retries.
    retries = 0;
    if (SavesToFile()) SaveToFile();
    else Send();
}

void CrashReportWindow::SaveToFile()
{
    String report = CrashReport::Build(appName, BodyToSend(), description);
    // A name of its own (the time, then a number if that is taken), so that
    // saving again or a later crash keeps this file.
    std::time_t now = std::time(nullptr);
    char stamp[32] = "report";
    // If gmtime fails the stamp stays "report", so the file name is still usable.
    if (const std::tm* t = std::gmtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", t);
    std::string folder = saveFolder.empty() ? std::string(".") : std::string(saveFolder);
    if (folder.back() != '/') folder += '/';
    std::string path = folder + "gloob-crash-report-" + stamp + ".txt";
    // Suffixes 2 to 99 are tried; if all are taken, the last path still exists and the write below
    // is refused.
    for (int n = 2; platform::PathExists(path) && n < 100; n++)
        path = folder + "gloob-crash-report-" + stamp + "-" + std::to_string(n) + ".txt";
    // The window switches to the result view at once, and resultShown keeps Poll from replacing a
    // save's status.
    describing = false;
    sending = true;
    sentOnce = true;
    resultShown = true;
    scrollLines = 0;
    // Checking existence again means an existing file is never overwritten. A failure keeps the
    // result view, names the folder, and enables the button again only if sending was allowed.
    if (!platform::PathExists(path) && platform::WriteWholeFileAtomic(path, report.data(), report.size()))
    {
        savedPath = path;
        intro = "The error report has been saved.  Thank you for your help!";
        status = "The error report was saved as\r\n\r\n" + path +
                 "\r\n\r\nPlease send this file to us with your message.  Thank you for your help!";
        // Once the report is saved the button stays off, so the same report is not saved twice.
        sendEnabled = false;
        gLog.Write("Crash report: saved as %s", path.c_str());
        return;
    }
    status = "The error report could not be saved in\r\n\r\n" + folder +
             "\r\n\r\nClick Save Report to try again, or simply click the close button to shut down the program.";
    sendEnabled = sendingAllowed;
    sendText = "Save Report";
    gLog.Write("Crash report: could not be saved in %s", folder.c_str());
}

void CrashReportWindow::Send()
{
    // One client is made on the first send and reused by retries and later presses.
    if (!client)
    {
        client = std::make_unique<WebClient>();
        client->SetUserAgent("VantorelBugTracker");
    }
    // The button stays off while the request runs, and Poll turns it back on after a failure.
    sendEnabled = false;
    String report = CrashReport::Build(appName, BodyToSend(), description);
    gLog.Write("Crash String: %s", report.c_str());
    String url = CrashReport::SendURL(host, report);
    gLog.Write("Send String: %s", url.c_str());
    sending = true;
    describing = false;
    sentOnce = true;
    resultShown = false;
    status = "Contacting Vantorel ...";
    scrollLines = 0;
    // The request runs in the background: Run pumps it with WebClient::PumpAll, and Poll reads the
    // result.
    client->Get(url, 5000, 65535);
}

void CrashReportWindow::TypeText(const std::string& text)
{
    if (!describing) return;
    // Characters past kDescriptionLimit are dropped one by one, so pasted text is cut instead of
    // refused.
    for (char c : text)
        if (int(description.size()) < CrashReport::kDescriptionLimit) description += c;
}

void CrashReportWindow::Backspace()
{
    if (describing && !description.empty()) description.pop_back();
}

void CrashReportWindow::Poll()
{
    // Returns early until a send has finished; resultShown makes each send's result be handled
    // only once.
    if (!client || !sending || resultShown || client->GetState() == WebClient::InProgress) return;
    CrashReport::Answer answer = CrashReport::Answer::Failed;
    // Any finished state other than Done counts as a failure without reading the answer.
    if (client->GetState() == WebClient::Done) answer = CrashReport::ReadAnswer(client->GetResultText());
    // At most kMostRetries (3) automatic resends follow; a fourth "retry" answer becomes a
    // failure.
    if (answer == CrashReport::Answer::Retry && retries < CrashReport::kMostRetries)
    {
        retries++;
        Send();
        // This is set after Send, which would otherwise leave the plain contacting text.
        status = "Contacting Vantorel ...\r\n\r\nRetrying...";
        return;
    }
    if (answer == CrashReport::Answer::Retry) answer = CrashReport::Answer::Failed;
    status = CrashReport::StatusText(answer, client->GetState(), client->GetResultText());
    if (answer != CrashReport::Answer::Sent)
    {
        // The status text tells the player to press "Send Report" to try again.
        sendEnabled = sendingAllowed;
        sendText = "Send Report";
    }
    resultShown = true;
    gLog.Write("Crash report: %s", answer == CrashReport::Answer::Sent ? "sent" : "not sent");
}

void CrashReportWindow::HandleMouse(int kind, int x, int y)
{
    // Hover is recomputed on every mouse event. A press and its release must land on the same
    // button for it to act, so dragging off a button cancels the press.
    Hover over = SendBox().Contains(x, y) ? Hover::Send : CloseBox().Contains(x, y) ? Hover::Close : Hover::None;
    hover = over;
    if (kind == platform::ReportEvent::MouseDown) pressed = over;
    // The journal's box turns it on and off until the report has gone.
    if (kind == platform::ReportEvent::MouseUp && HasJournal() && !sentOnce && JournalBox().Contains(x, y))
        includeJournal = !includeJournal;
    if (kind == platform::ReportEvent::MouseUp)
    {
        if (pressed == over && over == Hover::Send) PressSend();
        if (pressed == over && over == Hover::Close) PressClose();
        pressed = Hover::None;
    }
}

void CrashReportWindow::Render(std::vector<uint32_t>& pixels) const
{
    // The whole buffer is rebuilt from the window's state on each render, starting with the
    // one-pixel frame.
    pixels.assign(size_t(kWidth) * kHeight, kButtonFace);
    Canvas c{pixels};
    c.Fill(0, 0, kWidth, 1, kWhite);
    c.Fill(0, 0, 1, kHeight, kWhite);
    c.Fill(kWidth - 1, 0, 1, kHeight, Rgb(128, 128, 255));
    c.Fill(0, kHeight - 1, kWidth, 1, Rgb(128, 128, 255));

    // The introduction above the panel.
    int y = 10;
    // The introduction is clipped to a 70-pixel-high area from y 10, so longer text is cut instead
    // of drawn over the panel.
    for (const std::string& line : Wrap(intro, (kWidth - 20) / DebugFont::kCellWidth))
    {
        c.Text(line, 10, y, kBlack, 1, 10, 10, kWidth - 20, 70);
        y += DebugFont::kCellHeight + 2;
    }

    // The panel colour shows the view: blue for the result, green while describing and red for the
    // report.
    uint32_t panel = sending ? Rgb(0, 0, 255) : describing ? Rgb(0, 128, 0) : Rgb(255, 0, 0);
    const char* label = sending ? (!SavesToFile()        ? "Sending Error Report..."
                                    : savedPath.empty() ? "Error Report Not Saved"
                                                        : "Error Report Saved")
                        : describing ? "What happened?"
                                     : "Error Report:";
    c.Fill(10, 80, kWidth - 20, 295, panel);
    c.Text(label, 12, 90, kWhite, 2, 10, 80, kWidth - 20, 30);

    Box box = TextBox();
    uint32_t back = sending ? Rgb(0, 0, 100) : describing ? Rgb(250, 255, 250) : Rgb(100, 0, 0);
    uint32_t ink = describing && !sending ? Rgb(0, 128, 0) : kWhite;
    c.Fill(box.x, box.y, box.w, box.h, back);
    c.Edge(box.x, box.y, box.w, box.h, true);
    std::string shown = ShownText();
    if (describing && !sending) shown += '_';  // the typing cursor
    std::vector<std::string> lines = Wrap(shown, (box.w - 8) / DebugFont::kCellWidth);
    // scrollLines is clamped so that at least the last line stays in view; scrolling past the end
    // has no visible effect.
    int first = std::clamp(scrollLines, 0, std::max(0, int(lines.size()) - 1));
    y = box.y + 4;
    // Drawing stops once y passes the box's bottom, and the clip in Text trims a partly shown last
    // line.
    for (size_t i = size_t(first); i < lines.size() && y < box.y + box.h; i++)
    {
        c.Text(lines[i], box.x + 4, y, ink, 1, box.x + 2, box.y + 2, box.w - 4, box.h - 4);
        y += DebugFont::kCellHeight + 1;
    }

    // A disabled button ignores hover and press in its look and draws grey text. The label is
    // centred using scale-2 cells.
    auto button = [&](const Box& b, const std::string& text, bool enabled, bool hovered, bool down) {
        c.Fill(b.x, b.y, b.w, b.h, hovered && enabled ? Rgb(228, 226, 220) : kButtonFace);
        c.Edge(b.x, b.y, b.w, b.h, down && enabled);
        c.Fill(b.x - 1, b.y - 1, b.w + 2, 1, hovered && enabled ? Rgb(0, 0, 160) : Rgb(64, 64, 64));
        int scale = 2;
        int width = int(text.size()) * DebugFont::kCellWidth * scale;
        uint32_t ink2 = enabled ? kBlack : Rgb(150, 150, 150);
        c.Text(text, b.x + (b.w - width) / 2, b.y + (b.h - 7 * scale) / 2, ink2, scale, b.x, b.y, b.w, b.h);
    };
    button(SendBox(), sendText, sendEnabled, hover == Hover::Send, pressed == Hover::Send);
    button(CloseBox(), "Close " + appName, true, hover == Hover::Close, pressed == Hover::Close);

    // Whether the game goes with the report: a box to tick, and what it means.
    if (!journalNote.empty())
    {
        Box j = JournalBox();
        int textX = j.x;
        // The tick box appears only when a journal element was built; otherwise the note alone
        // explains why the game cannot go.
        if (HasJournal())
        {
            c.Fill(j.x, j.y + 2, 12, 12, kWhite);
            c.Edge(j.x, j.y + 2, 12, 12, true);
            if (includeJournal) c.Text("x", j.x + 3, j.y + 5, kBlack, 1, j.x, j.y, 12, 16);
            textX += 18;
        }
        int lineY = j.y + 2;
        for (const std::string& line : Wrap(journalNote, (j.x + j.w - textX) / DebugFont::kCellWidth))
        {
            // The note turns grey once the report has gone, when HandleMouse no longer toggles it.
            c.Text(line, textX, lineY, sentOnce ? Rgb(110, 110, 110) : kBlack, 1, textX, j.y, j.x + j.w - textX, j.h);
            lineY += DebugFont::kCellHeight + 1;
        }
    }
}

bool CrashReportWindow::Run()
{
    // Returns false when no window could open, which RunFromFile turns into exit status 1.
    if (!platform::OpenReportWindow(appName + " - Unexpected Error", kWidth, kHeight)) return false;
    std::vector<uint32_t> pixels;
    bool dirty = true;
    uint32_t lastDrawn = 0;
    while (!closed)
    {
        // With a redraw pending the wait is zero, so queued events are drained before the next
        // paint.
        platform::ReportEvent e;
        // Waiting for input at most briefly keeps the transfer moving.
        while (!closed && platform::NextReportEvent(e, dirty ? 0 : 20))
        {
            dirty = true;
            switch (e.kind)
            {
            case platform::ReportEvent::Quit: closed = true; break;
            case platform::ReportEvent::Redraw: break;
            case platform::ReportEvent::MouseMove:
            case platform::ReportEvent::MouseDown:
            case platform::ReportEvent::MouseUp: HandleMouse(e.kind, e.x, e.y); break;
            case platform::ReportEvent::Wheel: scrollLines = std::max(0, scrollLines - e.y * 3); break;
            case platform::ReportEvent::Text: TypeText(e.text); break;
            case platform::ReportEvent::Key:
                // Backspace deletes, two other keys scroll by one line, and every other key is
                // ignored.
                if (e.key == 8) Backspace();
                else if (e.key == 0x26) scrollLines = std::max(0, scrollLines - 1);
                else if (e.key == 0x28) scrollLines++;
                break;
            default: dirty = false; break;
            }
        }
        // Poll may set resultShown, and comparing it with the earlier value forces a repaint when
        // the answer arrives.
        bool wasShown = resultShown;
        WebClient::PumpAll();
        Poll();
        // Without a window manager nothing may ask for a repaint: draw now and then anyway.
        uint32_t now = platform::Milliseconds();
        // The signed difference keeps the 500 ms repaint working when the millisecond counter
        // wraps around.
        if (wasShown != resultShown || int32_t(now - lastDrawn) >= 500) dirty = true;
        if (dirty)
        {
            Render(pixels);
            platform::PresentReportWindow(pixels.data());
            lastDrawn = platform::Milliseconds();
            dirty = false;
        }
    }
    platform::CloseReportWindow();
    return true;
}
