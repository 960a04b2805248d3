/*
 * Repairs one drawing in a fixed order: it loads the file through the check and text repairs,
 * requires an svg element, restores layer ids, recreates missing layers, logs a summary and saves.
 * Progress moves through 0, 33, 66 and 100 between the stages.
 */
#include "QMRepair.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "QMNormalize.h"
#include "dom/XMLDocLibrary.h"
#include "export/QMColors.h"
#include "export/QMProgress.h"

void RepairSVGFile(const std::string& input, const std::string& output, const TSVGInfo& info,
                   TRepairServices& services) {
  TProgressDisplay progress(services.UI);
  TXMLDocument document;
  progress.SetProgress(0);
  progress.DisplayStatus1("Validating", clLime);
  LoadValidateFile(input, document, info, services);
  // Thrown before any repair runs, so nothing is saved for such a document.
  if (!XMLFindNodeByType(document, ntElement, "svg")) throw std::runtime_error("No svg element in " + input);
  progress.SetProgress(33);
  progress.DisplayStatus1("Fixing Layers", clLime);
  FixLayerNames(
      document, [&](int step, const std::string& text) { progress.AdvanceProgress(step, text); }, info.AddInkscape,
      info.AddIllustrator, services.Log);
  progress.SetProgress(66);
  progress.DisplayStatus1("Add Missing Layers", clLime);
  const TLengthUnits units{services.DotsPerInch, services.Factors};
  TRefData ref;
  // This is read before ReplaceMissingLayers, which adds reference data where none exists; read
  // afterwards, it could no longer tell whether data was added for the log line below.
  const bool referenced = HasValidReference(document, ref, units);
  // Reference data too, where the drawing has none.
  const std::vector<std::string_view> missing =
      ReplaceMissingLayers(document, info.AddInkscape, info.AddIllustrator, info, units);
  // What the repair did, in words, after the log's list of layer ids.
  std::string recreated;
  // The separator goes only before the second and later ids: ids A and B give "A, B".
  for (std::string_view id : missing) recreated += (recreated.empty() ? "" : ", ") + std::string(id);
  services.Log.LogText(missing.empty() ? "No layer was missing."
                                       : "Recreated " + std::to_string(missing.size()) + " missing layer" +
                                             (missing.size() == 1 ? "" : "s") + " (empty): " + recreated);
  if (!referenced) services.Log.LogText("Added reference data from the current settings (scale, rotation, sheet).");
  progress.SetProgress(100);
  progress.DisplayStatus1("Saving", clLime);
  progress.Pump();  // the last moment to cancel: from here the file is written whole
  document.Save(output);
  services.Log.LogText("Repaired: " + input + " written to " + output);
  progress.Done("Repair Complete", "Written to " + output, clLime);
}
