// Process entry: runs the application, and again after a requested restart.
#include "App.h"
#include "FileUtil.h"
#include "Platform.h"

#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--headless") == 0) platform::UseHeadless();
    // Assets and data files live beside the executable, whatever the working folder.
    platform::SetBaseFolder(platform::ExecutableFolder());

    bool restart = true;
    while (restart)
    {
        App* app = new App();
        app->SetName("Gloob");
        SetDataFolder("Gloob", app->Company());
        app->Startup(argc, argv);
        app->Go();
        app->Quit();
        restart = app->IsRestartRequested();
        delete app;
    }
    return 0;
}
