// The HTML document of a program's folios: a title, a table of contents of the rungs, every folio
// in its own block sized as a printed page (the ladder drawing as inline SVG, one drawing per
// piece of a rung, with the cross-references of the folio's operands at its foot), and the whole
// cross-reference at the end. Self-contained: inline CSS, no script, nothing fetched. And the
// same drawings as one SVG document per folio.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "layout/FolioPlan.h"
#include "platform/Outcome.h"
#include "program/Constraint.h"

// Receives the document part by part, in order; returns false when it cannot take it (the writer
// then stops with kCannotWrite).
using LDHtmlSink = std::function<bool(const std::string& part)>;

// The plan is drawn as it is; laid out with CharWidth 1, it has the folios that GetNumberFolio
// counts. The constraint sizes the printed page. The title is shown at the top and in the
// window's title. Returns the document in *html.
LDOutcome WriteHtmlDocument(const FolioPlan& plan, const CLDConstraint& constraint,
                            const std::string& title, const LDHtmlSink& sink);
// The same document, whole, in *html (empty on failure).
LDOutcome BuildHtmlDocument(const FolioPlan& plan, const CLDConstraint& constraint,
                            const std::string& title, std::string* html);

// One SVG document per folio, handed to the sink folio by folio as it is made (folio numbers from
// 1), so that only one is held at a time; stem names the files the markers link to (stem-0001.svg
// for folio 1, SvgFolioFileName). A sink that returns false stops the writer (kCannotWrite).
using LDSvgFolioSink = std::function<bool(int folio, const std::string& svg)>;
LDOutcome WriteSvgFolios(const FolioPlan& plan, const CLDConstraint& constraint,
                         const std::string& stem, const LDSvgFolioSink& sink);
// The same documents, all of them in *svgs.
LDOutcome BuildSvgFolios(const FolioPlan& plan, const CLDConstraint& constraint,
                         const std::string& stem, std::vector<std::string>* svgs);
std::string SvgFolioFileName(const std::string& stem, int folio);
