<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>ButtonOk</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
