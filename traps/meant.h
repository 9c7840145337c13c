// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of an expression that was likely meant: the usual
// precedence, with parentheses grouping, over the assembler's own terms; and
// spellings of that reading for left-to-right evaluation.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace checks {

// * / % over + - over & over ^ over |.
int precedence(int op);

struct Node {
    std::string leaf;  // a term's text, when op is 0
    int op = 0;
    std::unique_ptr<Node> left, right;
};

using NodePtr = std::unique_ptr<Node>;

// The expression at p read with the usual precedence, p left after it;
// null where it holds no reading worth proposing.
NodePtr parse_meant(const char*& p, int min_prec);

// The tree written with the groups that left-to-right reading does not make
// by itself.
std::string grouped(const Node& n);

// A spelling that, read left to right, computes the tree; none when the
// tree needs a value set aside (a*b+c*d).
std::optional<std::string> left_to_right(const Node& n);

}  // namespace checks
