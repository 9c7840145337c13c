// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/meant.h"

#include "core/scan.h"
#include "traps/line_check.h"

namespace checks {

int precedence(int op)
{
    switch (op) {
    case '*':
    case '/':
    case '%': return 5;
    case '+':
    case '-': return 4;
    case '&': return 3;
    case '^': return 2;
    default: return 1;
    }
}

namespace {

NodePtr parse_operand(const char*& p)
{
    if (*p == '(') {
        ++p;
        NodePtr inner = parse_meant(p, 1);
        if (inner == nullptr || *p != ')')
            return nullptr;
        ++p;
        return inner;
    }
    const Term t = scan_term(p);
    if (*t.end == '(')  // -( or #( : no reading worth proposing
        return nullptr;
    p = t.end;
    auto node = std::make_unique<Node>();
    node->leaf = text_of(t.start, t.end);
    return node;
}

}  // namespace

NodePtr parse_meant(const char*& p, int min_prec)
{
    NodePtr left = parse_operand(p);
    while (left != nullptr && is_op(static_cast<unsigned char>(*p)) && precedence(*p) >= min_prec) {
        const int op = *p++;
        NodePtr right = parse_meant(p, precedence(op) + 1);
        if (right == nullptr)
            return nullptr;
        auto node = std::make_unique<Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        left = std::move(node);
    }
    return left;
}

// The tree written with the groups that left-to-right reading does not make
// by itself: a right operand that is an operation gets parentheses.
std::string grouped(const Node& n)
{
    if (n.op == 0)
        return n.leaf;
    std::string right = grouped(*n.right);
    if (n.right->op != 0)
        right = "(" + right + ")";
    return grouped(*n.left) + static_cast<char>(n.op) + right;
}

namespace {

bool commutes(int op) { return op == '+' || op == '*' || op == '&' || op == '|' || op == '^'; }

// Products and quotients of a leading term: negating that term negates the
// whole, so a - x*y can be written -x*y+a.
bool negatable(const Node& n)
{
    if (n.op == 0)
        return !n.leaf.empty() && n.leaf[0] != '-';
    return (n.op == '*' || n.op == '/' || n.op == '%') && n.right->op == 0 && negatable(*n.left);
}

}  // namespace

// A spelling that, read left to right, computes the tree; none when the
// tree needs a value set aside (a*b+c*d).
std::optional<std::string> left_to_right(const Node& n)
{
    if (n.op == 0)
        return n.leaf;
    if (n.right->op == 0) {
        auto left = left_to_right(*n.left);
        if (!left)
            return std::nullopt;
        return *left + static_cast<char>(n.op) + n.right->leaf;
    }
    if (n.left->op != 0)
        return std::nullopt;
    if (commutes(n.op)) {
        auto right = left_to_right(*n.right);
        if (!right)
            return std::nullopt;
        return *right + static_cast<char>(n.op) + n.left->leaf;
    }
    if (n.op == '-' && negatable(*n.right))
        return "-" + *left_to_right(*n.right) + "+" + n.left->leaf;
    return std::nullopt;
}

}  // namespace checks
