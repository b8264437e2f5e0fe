#pragma once
// The draw-priority re-numbering work, cut into small steps so that a dialog can run it from a
// timer: a processor first calculates its targets (the parts or keys to change and their new
// values) phase by phase, then writes them one target per step inside one undo group.

#include <list>
#include <memory>
#include <utility>
#include <vector>

class KvAnimation;
class KvKeyframe;
class KvPart;

// The widget-free half of the re-numbering dialog; the dialog derives from it, so these read
// as EditAttrPrioDialog::Result and so on.
class EditAttrPrioDialogBase {
public:
    enum Target { SetupSetnum = 0, AnimationSetnum = 1, AnimationRenum = 2 };

    class Result {
    public:
        class Target {
        public:
            virtual ~Target() = default;
            virtual int getType() const = 0;
        };

        // A part and the key it has at the frame numbered (null without one).
        class TargetSetnum : public Target {
        public:
            KvPart* getSrcPart() const { return m_part; }
            KvKeyframe* getSrcKeyframe() const { return m_key; }
            int getDstValue() const { return m_dst; }
            void setSrcPart(KvPart* part) { m_part = part; }
            void setSrcKeyframe(KvKeyframe* key) { m_key = key; }
            void setDstValue(int value) { m_dst = value; }

        private:
            KvPart* m_part = nullptr;
            KvKeyframe* m_key = nullptr;
            int m_dst = 0;
        };
        class TargetSetupSetnum : public TargetSetnum {
        public:
            int getType() const override { return SetupSetnum; }
        };
        class TargetAnimationSetnum : public TargetSetnum {
        public:
            int getType() const override { return AnimationSetnum; }
        };

        // One keyed value and every key that holds it.
        class TargetAnimationRenum : public Target {
        public:
            using KeyList = std::vector<std::pair<KvPart*, KvKeyframe*>>;
            int getType() const override { return AnimationRenum; }
            int getSrcValue() const { return m_src; }
            void setSrcValue(int value) { m_src = value; }
            const KeyList& getSrcKeyframeList() const { return m_keys; }
            void setSrcKeyframeList(const KeyList& keys) { m_keys = keys; }
            void addSrcKeyframe(KvPart* part, KvKeyframe* key) { m_keys.emplace_back(part, key); }
            int getDstValue() const { return m_dst; }
            void setDstValue(int value) { m_dst = value; }

        private:
            int m_src = 0;
            KeyList m_keys;
            int m_dst = 0;
        };

        using TargetList = std::list<std::unique_ptr<Target>>;

        class Processor {
        public:
            virtual ~Processor() = default;
            virtual int getType() const { return -1; }
            virtual bool init() = 0;
            virtual bool prepare() = 0;
            virtual bool calcKeyframe() = 0;
            virtual bool calcValue();
            virtual bool finish();
            virtual bool begin();
            virtual bool edit() = 0;
            virtual bool end();

            // One calculation step; true once the calculation is over.
            bool proc();
            // One apply step; true once the apply is over.
            bool commit();
            int getProgressPercent() const;
            const TargetList& getTarget() const { return m_targets; }
            int phase() const { return m_phase; }

            // One undo group for every processor's writes; closing it refreshes the part tree.
            static void beginEdit();
            static void endEdit();
            static inline bool m_bBeginEdit = false;

            KvAnimation* animation = nullptr;
            int frame = 0;
            int beginValue = 0;
            int step = 0;
            int minimum = 0;
            int maximum = 0;

        protected:
            // The new value of the target at position i, clamped to the bounds.
            int clamped(int i) const;
            void resetTargets();
            // The parts of the animation's model, in tree order, that take a priority key.
            std::vector<KvPart*> eligibleParts() const;

            int m_phase = 0;
            TargetList m_targets;
            int m_count = 0;
            int m_prepare = 0;
            int m_key = 0;
            int m_value = 0;
            int m_finish = 0;
            int m_editIndex = 0;
        };

        class ProcessorSetnum : public Processor {
        public:
            bool init() override;
            bool prepare() override;
            bool calcKeyframe() override;
            bool edit() override;

        protected:
            virtual bool atSetup() const = 0;
            int keyFrame() const { return atSetup() ? 0 : frame; }
        };
        class ProcessorSetupSetnum : public ProcessorSetnum {
        public:
            int getType() const override { return SetupSetnum; }

        protected:
            bool atSetup() const override { return true; }
        };
        class ProcessorAnimationSetnum : public ProcessorSetnum {
        public:
            int getType() const override { return AnimationSetnum; }

        protected:
            bool atSetup() const override { return false; }
        };
        class ProcessorAnimationRenum : public Processor {
        public:
            int getType() const override { return AnimationRenum; }
            bool init() override;
            bool prepare() override;
            bool calcKeyframe() override;
            bool edit() override;

        private:
            TargetAnimationRenum::KeyList m_pairs;
            std::vector<std::pair<int, std::unique_ptr<TargetAnimationRenum>>> m_table;
        };

        void setupProcessor(EditAttrPrioDialogBase::Target target, KvAnimation* animation,
                            int frame, int begin, int step, int minimum, int maximum);
        Processor* processor() const { return m_processor.get(); }
        bool proc() { return m_processor && m_processor->proc(); }
        bool commit() { return m_processor && m_processor->commit(); }
        int getProgressPercent() const { return m_processor ? m_processor->getProgressPercent() : 100; }
        const TargetList& getResultTarget() const
        {
            return m_processor ? m_processor->getTarget() : m_targets;
        }
        int getProcessorType() const { return m_processor ? m_processor->getType() : -1; }

    private:
        std::unique_ptr<Processor> m_processor;
        TargetList m_targets;
    };
};
