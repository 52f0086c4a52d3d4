// The resource table of tests that need only the options dialog: dialog 101, as
// the intro embeds it.
#include "shared/resource_table.h"

extern const ResourceBlob optionsDialogTemplate;

namespace {
const ResourceEntry entries[] = {
    {101, 5, nullptr, &optionsDialogTemplate},
};
}  // namespace

extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};
