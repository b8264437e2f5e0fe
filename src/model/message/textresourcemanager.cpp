#include "model/message/textresourcemanager.h"

#include "foundation/log/assert.h"
#include "foundation/qtsupport/guistring.h"

TextResourceManager* gTextResourceManager = nullptr;

TextResourceManager* TextResourceManager::newInstance() { return new TextResourceManagerImpl; }

bool TextResourceManagerImpl::isReady() const { return true; }

std::string TextResourceManagerImpl::getText(const std::string& id) const
{
    return KvGUIStringArgs(id);
}

bool TextResourceManagerImpl::hasText(const std::string& id) const
{
    return stringTable_.find(id) != stringTable_.end();
}

void TextResourceManagerImpl::addText(const std::string& id, const std::string& text)
{
    if (stringTable_.find(id) != stringTable_.end()) {
        KvPrintAssertMsg_("TextResourceManager", __LINE__, "addText",
                          "Failed to add text due to redundant ID: %s", id.c_str());
        KvAssertFail_("stringTable_.find(id) == stringTable_.end()", "TextResourceManager",
                      __LINE__, "addText");
    }
    stringTable_.emplace(id, text);
}

const std::map<std::string, std::string>& TextResourceManagerImpl::getStringTable() const
{
    return stringTable_;
}
