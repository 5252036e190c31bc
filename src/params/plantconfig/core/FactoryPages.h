// What the factory dialog's grid pages show and how each row stores an edit: one model per
// page over the page's own copy of its blocks. Column 0 is the row name; the value columns are
// 1 and up (a motor, a laser head or the one value).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interfaces/ParamRecords.h"

namespace plantconfig {

enum class EEditor { None, Edit, List };

class CPageModel {
public:
    virtual ~CPageModel() = default;
    virtual const char* Section() const = 0;
    virtual int RowCount() const = 0;
    virtual int ValueColumns() const = 0;
    // The row name (language text).
    virtual std::string RowName(int row) const = 0;
    // The editor a click on the cell opens (None for the name column and rows without one).
    virtual EEditor Editor(int row, int col) const = 0;
    // The cell's text as the stored value shows it.
    virtual std::string Text(int row, int col) const = 0;
    // The drop-down entries of a List row, and the entry the cell's value selects (-1: none).
    virtual std::vector<std::string> Choices(int row) const { return {}; }
    virtual int Selected(int row, int col) const { return -1; }
    // Stores a typed text (converted like atof) by the row's rule.
    virtual void Commit(int row, int col, const std::string& text) {}
    // Stores the chosen drop-down entry.
    virtual void Choose(int row, int col, int index) {}
};

// "%.2f".
std::string Fixed2(double v);
// Value if above 0, else 0.
double NotNegative(double v);

class CMotorPage final : public CPageModel {
public:
    SMotorParam motor[4]{};
    const char* Section() const override { return "DLG_MOTOR"; }
    int RowCount() const override { return 15; }
    int ValueColumns() const override { return 4; }
    std::string RowName(int row) const override;
    EEditor Editor(int row, int col) const override;
    std::string Text(int row, int col) const override;
    std::vector<std::string> Choices(int row) const override;
    int Selected(int row, int col) const override;
    void Commit(int row, int col, const std::string& text) override;
    void Choose(int row, int col, int index) override;
    static constexpr int kBlankRow = 8;
};

class CLaserPage final : public CPageModel {
public:
    SLaserParam laser{};
    // The row kinds for the tube type the rows were built for (BuildRows).
    std::vector<int> kinds;
    void BuildRows();  // from laser.LASER_TYPE
    const char* Section() const override { return "DLG_LASER"; }
    int RowCount() const override { return static_cast<int>(kinds.size()); }
    int ValueColumns() const override { return 2; }
    std::string RowName(int row) const override;
    EEditor Editor(int row, int col) const override;
    std::string Text(int row, int col) const override;
    std::vector<std::string> Choices(int row) const override;
    int Selected(int row, int col) const override;
    void Commit(int row, int col, const std::string& text) override;
    void Choose(int row, int col, int index) override;
    static const std::vector<int>& RatedPowers();
};

class CMachinePage final : public CPageModel {
public:
    SMachineParam machine{};
    const char* Section() const override { return "DLG_MACHINE"; }
    int RowCount() const override { return 5; }
    int ValueColumns() const override { return 1; }
    std::string RowName(int row) const override;
    EEditor Editor(int row, int col) const override;
    std::string Text(int row, int col) const override;
    std::vector<std::string> Choices(int row) const override;
    int Selected(int row, int col) const override;
    void Commit(int row, int col, const std::string& text) override;
    void Choose(int row, int col, int index) override;
};

class CSpeedPage final : public CPageModel {
public:
    SSpeedParam speed{};
    const char* Section() const override { return "DLG_SPEED"; }
    int RowCount() const override { return 11; }
    int ValueColumns() const override { return 1; }
    std::string RowName(int row) const override;
    EEditor Editor(int row, int col) const override;
    std::string Text(int row, int col) const override;
    void Commit(int row, int col, const std::string& text) override;
};

// The working record in and out of the pages. Collecting keeps the limit polarity as it came
// (forcing it would silence the limit switches of a machine wired the other way) and forces hard
// limit protection and reset enable on; both heads are marked enabled.
void ShowRecord(const SFactoryParam& r, CMotorPage& m, CLaserPage& l, CMachinePage& mc, CSpeedPage& s);
void CollectRecord(SFactoryParam& r, CMotorPage& m, const CLaserPage& l, const CMachinePage& mc,
                   const CSpeedPage& s);

}  // namespace plantconfig
