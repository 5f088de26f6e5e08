#pragma once

// The window's commands, as the command menu asks them: the pair's own here,
// the rest handed to the window or to the part of it that does them.

#include "WindowCommands.h"

class TfrmTintora;

class FormCommands final : public WindowCommands {
public:
    explicit FormCommands(TfrmTintora &form) : form_(form) {}

    void SelectColour(Target target) override;
    void InputColour(Target target) override;
    void CopyColour(Target target) override;

    void CopyAs(Target target, CopyForm form) override;
    QString CopyAsText(Target target, CopyForm form) const override;
    void PasteInto(Target target) override;
    void SwapColours() override;
    void MakeReadable(Target target, double ratio) override;
    Readable ReadableFor(Target target, double ratio) const override;
    void SetVision(Vision vision) override;
    Vision SeenWith() const override;
    QString ContrastLine() const override;
    void KeepAbove(bool above) override;
    bool KeptAbove() const override;

    void PickFromScreen(Target target) override;
    void MeasureTextOnScreen() override;
    void SeeScreenAs(Vision vision, int severity) override;
    void ChooseScreenToSee() override;
    Vision ScreenVision() const override;
    int ScreenSeverity() const override;

    void SavePair() override;
    void LoadPair(const SavedPair &pair) override;
    void RenamePair(const SavedPair &pair) override;
    void RemovePair(const SavedPair &pair) override;
    QList<SavedPair> SavedPairs() override;
    QList<SavedPair> RecentPairs() override;

    void OpenPalette() override;
    void ShowSavedPairsAsGrid() override;

private:
    TfrmTintora &form_;
};
