#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    CLI::App app{"Verolith catalogue on the command line"};
    app.require_subcommand(1);
    app.add_subcommand("groups", "list the disk groups");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return 0;
}
