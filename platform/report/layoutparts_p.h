#pragma once

// The compiled pieces of a layout, shared by the loader and the renderer only.

#include "platform/report/layout.h"

#include <kainjow/mustache.hpp>

#include <QString>

#include <memory>

namespace report {

struct Layout::Parts {
    QString fileName;
    QString title;
    QString folder;
    PageSetup setup;
    // Every <style> block of the page: the header and footer are separate documents and get
    // the same rules through it.
    QString styleSheet;
    std::unique_ptr<kainjow::mustache::mustache> body;
    std::unique_ptr<kainjow::mustache::mustache> header; // null when the layout has none
    std::unique_ptr<kainjow::mustache::mustache> footer; // the page-number line when it has none
};

} // namespace report
