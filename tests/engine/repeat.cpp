// SPDX-License-Identifier: GPL-3.0-or-later
// Every end-to-end case, assembled in one process through the engine, in
// order and then in reverse: each run must give the listing, the object
// file and the status that a fresh process of the bare program gives, so
// no state of one run may reach the next. Last, with asm6801's extensions
// on, every case but those of the limits they lift.
//   engine_repeat CASES_DIR
#include <algorithm>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/diagnostic.h"
#include "core/engine.h"

namespace fs = std::filesystem;

namespace {

// Cases of the process rather than of an assembly: the command line with no
// file (the usage line names argument 0), and an m.out that cannot be
// created or written (the engine writes no file; its caller does).
const char* const process_cases[] = {
    "core-usage", "core-object-uncreatable", "core-object-unwritable", "hostile-mout-create", "hostile-mout-full",
};

struct Case {
    std::string name;
    fs::path work;
    engine::Cpu cpu;
    std::vector<engine::Source> sources;
    bool object_compared;  // false where the setup put a device in m.out's place
    std::string stdout_text, object_text;
    int status;
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bare program's standard output and m.out, rebuilt from the sinks.
class Transcript : public engine::Sinks {
public:
    explicit Transcript(const std::vector<engine::Source>& sources) : sources_(sources) { listing = true; }
    std::string out, object;
    long errors = 0;
    bool fatal = false;

    void diagnostic(const engine::Diagnostic& d) override
    {
        const bool named = sources_.size() > 1 && d.file >= 0;
        bare_form(d, named ? sources_[static_cast<std::size_t>(d.file)].name.c_str() : nullptr,
                  [this](const char* text, std::size_t n) { out.append(text, n); });
        errors += d.severity == engine::Severity::error;
        fatal = fatal || d.severity == engine::Severity::fatal;
    }
    void listing_line(std::string_view line) override { out += line; }
    void record(std::uint16_t address, std::span<const std::uint8_t> bytes) override
    {
        unsigned sum = static_cast<unsigned>(bytes.size()) + 3 + (address >> 8) + (address & 0xFF);
        char field[16];
        std::snprintf(field, sizeof field, "S1%02X%04X", static_cast<unsigned>(bytes.size() + 3), address);
        object += field;
        for (std::uint8_t b : bytes) {
            std::snprintf(field, sizeof field, "%02X", b);
            object += field;
            sum += b;
        }
        std::snprintf(field, sizeof field, "%02X\n", ~sum & 0xFF);
        object += field;
    }
    void object_end() override { object += "S9030000FC\n"; }

private:
    const std::vector<engine::Source>& sources_;
};

// One command of a case directory: "" for its cmd, ".VARIANT" for cmd.VARIANT,
// whose expected files carry the same suffix.
struct Command {
    fs::path dir;
    std::string suffix;
    auto operator<=>(const Command&) const = default;
};

// Copies the case to a work directory of its own and runs its setup there.
bool prepare(const Command& command, const fs::path& root, Case& c)
{
    const fs::path& dir = command.dir;
    const std::string& sfx = command.suffix;
    std::istringstream cmd(read_file(dir / ("cmd" + sfx)));
    std::string program, word;
    cmd >> program;
    c.cpu = program == "asm6301" ? engine::Cpu::hd6301 : engine::Cpu::hc11;
    while (cmd >> word)
        c.sources.push_back(engine::Source{word, false, {}});
    c.name = dir.filename().string() + sfx;
    c.work = root / c.name;
    fs::copy(dir, c.work, fs::copy_options::recursive);
    if (fs::exists(dir / "setup")) {
        const std::string line = "cd '" + c.work.string() + "' && bash ./setup";
        if (std::system(line.c_str()) != 0)
            return false;
    }
    c.object_compared = !fs::exists(fs::symlink_status(c.work / "m.out"));
    c.stdout_text = read_file(dir / ("expected.stdout" + sfx));
    c.object_text = read_file(dir / ("expected.m.out" + sfx));
    c.status = std::atoi(read_file(dir / ("expected.status" + sfx)).c_str());
    return true;
}

bool run(const Case& c, const char* order, const engine::Language& language = {})
{
    fs::current_path(c.work);
    Transcript t(c.sources);
    const int status = engine::assemble(c.cpu, c.sources, t, language).status;
    if (!t.fatal)
        t.out += "Errors: " + std::to_string(t.errors) + "\n";
    bool ok = true;
    auto differs = [&](const char* what) {
        std::cout << "FAIL " << c.name << " (" << order << "): " << what << " differs\n";
        ok = false;
    };
    if (t.out != c.stdout_text)
        differs("standard output");
    if (c.object_compared && t.object != c.object_text)
        differs("m.out");
    if (status != c.status)
        differs("status");
    return ok;
}

// A case whose expected result is one of the errors asm6801 lifts.
bool lifted(const Case& c)
{
    return c.stdout_text.find("Label too long") != std::string::npos ||
           c.stdout_text.find("No space for fwd refs") != std::string::npos;
}

// Every command of every case directory but the process cases, in order.
std::vector<Command> commands_of(const fs::path& cases_dir)
{
    std::vector<Command> commands;
    for (const auto& entry : fs::directory_iterator(cases_dir)) {
        const fs::path& dir = entry.path();
        if (!entry.is_directory() ||
            std::find(std::begin(process_cases), std::end(process_cases), dir.filename()) != std::end(process_cases))
            continue;
        commands.push_back(Command{dir, ""});
        for (const auto& file : fs::directory_iterator(dir)) {
            const std::string name = file.path().filename().string();
            if (name.starts_with("cmd."))
                commands.push_back(Command{dir, name.substr(3)});
        }
    }
    std::sort(commands.begin(), commands.end());
    return commands;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: engine_repeat CASES_DIR\n";
        return 2;
    }
    const std::vector<Command> commands = commands_of(argv[1]);

    char pattern[] = "/tmp/engine_repeat.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path root = pattern;
    std::vector<Case> cases(commands.size());
    int failures = 0;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!prepare(commands[i], root, cases[i])) {
            std::cout << "FAIL " << commands[i].dir.filename().string() << commands[i].suffix << ": setup failed\n";
            ++failures;
        }
    for (const Case& c : cases)
        failures += !run(c, "in order");
    for (auto c = cases.rbegin(); c != cases.rend(); ++c)
        failures += !run(*c, "in reverse");
    // asm6801's language changes no valid program, nor any error but the
    // two limits it lifts.
    const engine::Language words{true, {}, {}};
    for (const Case& c : cases)
        if (!lifted(c))
            failures += !run(c, "with the extensions", words);
    fs::current_path("/");
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
    std::cout << cases.size() << " cases, twice each: " << failures << " failures\n";
    return failures == 0 ? 0 : 1;
}
