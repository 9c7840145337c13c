// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/output.h"

#include "frontend/files.h"

bool put_output(const std::string& target, std::string_view text, std::string& failure)
{
    std::string dir;
    if (!make_work_dir(dir, failure))
        return false;
    remove_unless_kept(target);
    PendingFile f;
    if (!write_output(f, target, text, failure) || !commit_output(f, failure))
        return false;
    keep_output(f);
    return true;
}
