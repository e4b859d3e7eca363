#pragma once

#include "reports/engine/layout/BandSplitter.h"
#include "reports/engine/layout/BuiltBand.h"
#include "reports/engine/layout/Page.h"

#include <QMarginsF>
#include <QSizeF>
#include <functional>
#include <vector>

namespace zep3::reports {

// Places built bands on pages, top to bottom: the page's own bands (texts
// above everything, title, page header, footer), page breaks, groups kept
// together, bands kept with the next or the previous one (a header never
// ends a page, a total never starts one), headers repeated on the pages
// a group continues on, bands continued over pages or refused when they
// cannot fit. It knows heights only: what a band holds is built elsewhere
// (BandBuilder), so it is tested on bands of made-up heights.
class Paginator {
public:
    // The bands of one page design, built when the paginator needs them,
    // for the page it is starting or finishing; each returns the band and
    // its child bands, nothing when hidden.
    struct Furniture {
        QSizeF size{210, 297};             // mm
        QMarginsF margins{10, 10, 10, 10}; // mm
        std::function<std::vector<BuiltBand>()> pageTop;
        std::function<std::vector<BuiltBand>()> title;      // first page of the design only
        std::function<std::vector<BuiltBand>()> pageHeader;
        std::function<double()> footerHeight;                // kept free at the bottom of the page being started
        std::function<std::vector<BuiltBand>()> footer;      // built as the page is finished
        std::function<std::vector<PageItem>()> overlays;     // placed relative to the margins
    };

    // How a band of the body may be placed.
    struct Placement {
        bool stretches = false;                 // may be cut and continued on the next pages
        std::function<BuiltBand()> rebuild;     // set when its content depends on the page it lands on
        // never the last band of a page: when the band after it goes to the
        // next page, it goes along (a header with its first row)
        bool keepWithNext = false;
        // never the first band of a page: when it goes to the next page, the
        // band before it goes along, and what that one keeps with (a total
        // with its last row)
        bool keepWithPrevious = false;
    };

    // A band that does not fit on an empty page.
    struct DoesNotFit {
        double height;
        double free;
    };

    // placed: every band as it is put on a page; pageDone: the count of
    // finished pages after each one; cutText and measure: how a cut band's
    // texts are divided and measured.
    Paginator(std::function<void(const BuiltBand&)> placed, std::function<void(int)> pageDone,
              BandSplitter::CutText cutText, BandSplitter::Measure measure);

    // Starts the first page of a design; endDesign finishes its last page.
    void beginDesign(Furniture furniture);
    void endDesign();

    // Puts a body band where the page stands, on a new page when it does not
    // fit there; throws DoesNotFit.
    void place(BuiltBand band, const Placement& how);
    void newPage();
    // a new page unless nothing of the body is on this one yet
    void breakUnlessFresh();
    // a new page when `height` does not fit in what is left but fits a page
    void keepTogether(double height);
    // a new page when `height` (a header and the first thing after it) does not fit
    void keepWithNext(double height);
    // (both take along the bands at the foot of the page that keep with the next)

    // The header that a group opened now repeats on the pages it goes on to
    // (a null function: none); closeGroup ends the innermost one.
    void openGroup(std::function<std::vector<BuiltBand>()> repeatedHeader);
    void closeGroup();

    int pageNumber() const { return m_pageNumber; }
    bool pageFresh() const { return m_pageFresh; }
    double spaceLeft() const { return m_bodyBottom - m_y; }
    Pages takePages() { return std::move(m_pages); }
    // Hands every finished page to `sink` instead of keeping it, so that
    // only the page being filled is held; takePages then has none.
    void setPageSink(std::function<void(Page&&)> sink) { m_sink = std::move(sink); }
    // For a pass that only counts pages: the bands are placed as ever, but
    // their boxes are dropped, so finished pages hold none.
    void dropItems() { m_dropItems = true; }

private:
    // A body band on the page being filled, for moving the foot of the page
    // to the next one.
    struct Placed {
        size_t firstItem; // its boxes are m_page.items from here to the next band's
        double top;
        size_t openGroups; // groups open when it was placed, whose headers repeat above it
        bool keepWithNext;
        bool keepWithPrevious;
        bool movable; // not a piece of a band cut over pages, nor one that prints page numbers
    };

    void startPage(bool firstOfDesign, size_t repeatedHeaders = size_t(-1));
    void breakPage(bool keepWithPrevious);
    void finishPage();
    void emit(BuiltBand& band, double top);
    void placeFurniture(const std::function<std::vector<BuiltBand>()>& build);
    BuiltBand placeAcrossPages(BuiltBand band, bool keepWithPrevious);
    void record(const BuiltBand& band, const Placement& how, bool movable);
    bool fits(double height) const;

    std::function<void(const BuiltBand&)> m_placed;
    std::function<void(int)> m_pageDone;
    BandSplitter::CutText m_cutText;
    BandSplitter::Measure m_measure;
    Furniture m_design;
    std::vector<std::function<std::vector<BuiltBand>()>> m_repeatedHeaders;
    std::vector<Placed> m_placedHere;
    std::function<void(Page&&)> m_sink;
    Pages m_pages;
    Page m_page;
    int m_finishedPages = 0;
    int m_pageNumber = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_footerHeight = 0;
    bool m_pageFresh = true;
    bool m_titleOnPage = false;
    bool m_dropItems = false;
};

} // namespace zep3::reports
