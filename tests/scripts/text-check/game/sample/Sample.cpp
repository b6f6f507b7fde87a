// A sample for the unmarked-text check (tools/dev/text-check.py): three texts
// the player would see unmarked, and texts it must pass over.
void F() {
    message->SetText("Exported");
    question->SetText(Tr("Fine; marked (with brackets)"));
    gLog.Write("Log only: %s; %s", a ? ("kept as " + x).c_str() : "not set aside");
    const char* k = "Fonts\\bauhaus9316";
    Draw::Text(font, "A visible sentence!", 1, 2);
    static const char* t[] = {TrNoop("Table text"), "Forgotten table text"};
    // "In a comment, not a text"
}
