#pragma once

class Field;

// What a dataset tells the objects that show or follow it (data sources, item models). Row
// numbers are 0-based positions in the dataset's buffer. Structural notices come in pairs around
// the change, the way item models need them; they are sent also while controls are disabled.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;

    virtual void datasetRowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void datasetRowsInserted(int /*first*/, int /*last*/) {}
    virtual void datasetRowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void datasetRowsRemoved(int /*first*/, int /*last*/) {}
    // Values of rows changed in place (a post, a cancelled edit).
    virtual void datasetRowsChanged(int /*first*/, int /*last*/) {}
    // Opened, closed, re-read or re-laid out: rows and fields may all be new.
    virtual void datasetAboutToReset() {}
    virtual void datasetReset() {}
    // Labels or display formats of fields changed.
    virtual void datasetLayoutChanged() {}

    virtual void datasetStateChanged() {}
    // The current row moved, or the rows changed as a whole.
    virtual void datasetRecordChanged() {}
    // A field of the current row got a new value while editing.
    virtual void datasetFieldChanged(Field& /*field*/) {}
    // Before a post: controls write the text they hold into their fields.
    virtual void datasetUpdateData() {}
    // enableControls() brought the count back to zero.
    virtual void datasetControlsEnabled() {}
    virtual void datasetDestroyed() {}
};
