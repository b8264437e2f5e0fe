#pragma once
// The option panels of the batch tools that the animation selector shows beside its tree:
// the length scaler, the resizer and the key optimiser. Each edits a record its launcher
// keeps for the whole run; the selector runs the panel's close() when accepted, and the
// panel then completes the record from its controls.

#include <QWidget>

#include <map>
#include <memory>

struct KvAnimationLengthScalerParams;
class KvKeyOptimizerParams;
class KvProject;
class KvVector3;
class QCheckBox;

class AnimationLengthScale : public QWidget {
    Q_OBJECT
public:
    explicit AnimationLengthScale(QWidget* parent = nullptr);
    ~AnimationLengthScale() override;

    // The field is not set from the record: it shows 100 at every opening.
    void init(KvProject* project, KvAnimationLengthScalerParams* params);

public slots:
    void on_ScaleFactorSpinBox_valueChanged(double value);
    void on_IgnoreAnimesLoseKeyCheckBox_stateChanged(int state);
    bool close();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    KvAnimationLengthScalerParams* m_params = nullptr;
};

class AnimationResizer : public QWidget {
    Q_OBJECT
public:
    explicit AnimationResizer(QWidget* parent = nullptr);
    ~AnimationResizer() override;

    void setMag(KvVector3* magnification);
    double getXScale() const;
    double getYScale() const;
    double getZScale() const;
    void setXScale(double value);
    void setYScale(double value);
    void setZScale(double value);

public slots:
    bool close();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    KvVector3* m_magnification = nullptr;
};

class KeyOptimizer : public QWidget {
    Q_OBJECT
public:
    explicit KeyOptimizer(QWidget* parent = nullptr);
    ~KeyOptimizer() override;

    // One box per kind the project's player enables, all unticked: the record's set is emptied.
    void init(KvProject* project, KvKeyOptimizerParams* params);

public slots:
    void on_AllButton_clicked();
    void on_ClearButton_clicked();
    void AttrListBoxChangeCheck(int state);
    // The set is always current.
    bool close();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    KvKeyOptimizerParams* m_params = nullptr;
    KvProject* m_project = nullptr;
    std::map<int, QCheckBox*> m_boxes;
};
