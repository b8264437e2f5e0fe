<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Message</name>
    <message>
        <source>InfoRestartToApplyChange</source>
        <translation>请重新启动Kelvora以应用更改。</translation>
    </message>
    <message>
        <source>WarningLackOfSettings</source>
        <translation>由于设置信息不足，已使用默认设置。</translation>
    </message>
    <message>
        <source>WarningSameNameFileExists</source>
        <translation>已存在同名文件。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameCellExists</source>
        <translation>已存在同名单元格。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNamePartExists</source>
        <translation>已存在同名部件。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameAnimeExists</source>
        <translation>已存在同名动画。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameIdShaderExists</source>
        <translation>已存在相同ID的着色器。
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameShaderExists</source>
        <translation>已存在同名着色器。
 %s</translation>
    </message>
    <message>
        <source>WarningDestinationEqualsSource</source>
        <translation>目标文件与源文件相同。
 请选择其他文件。
 
 %s</translation>
    </message>
    <message>
        <source>WarningBaseDirChanged</source>
        <translation>基准文件夹已更新。
 需要重新打开项目才能从新的基准文件夹加载文件。</translation>
    </message>
    <message>
        <source>WarningMultiCellmapAttached</source>
        <translation>在Ver.4兼容设置下，一个部件中不能指定属于多个单元格图的单元格。
 参照其他单元格图的单元格所在帧: %d</translation>
    </message>
    <message>
        <source>WarningMultiAnchorAttached</source>
        <translation>在Ver.4兼容设置下，一个部件只能设置一个锚点关键帧。
 已有关键帧的帧: %d</translation>
    </message>
    <message>
        <source>WarningMultiSizeAttached</source>
        <translation>在Ver.4兼容设置下，一个部件只能设置一个尺寸关键帧。
 已有关键帧的帧: %d</translation>
    </message>
    <message>
        <source>WarningNoVer5Player</source>
        <translation>当前选择的播放器只能播放限于Ver.4的功能。</translation>
    </message>
    <message>
        <source>WarningNotAvailableFeature</source>
        <translation>注意: 当前所选的目标平台无法使用此功能。
 详细信息请按“帮助”按钮。</translation>
    </message>
    <message>
        <source>WarningTurnedOffNotAvailableFeature</source>
        <translation>注意: 已关闭所选目标平台无法使用的功能。
 详细信息请按“帮助”按钮。</translation>
    </message>
    <message>
        <source>WarningEffectEditorFirstOpen</source>
        <translation>创建特效数据之前，请确认平台支持特效功能。
 
 可在“项目设置”-&gt;“兼容性”中确认。</translation>
    </message>
    <message>
        <source>WarningKvaxMultiImage</source>
        <translation>部件中有参照不同图像的单元格关键帧。
</translation>
    </message>
    <message>
        <source>WarningCellmapIsPacked</source>
        <translation>此单元格图是由外部工具将多张图像打包而成的。
 因此在Brixol Kelvora中禁止添加、删除或重命名单元格。
 要将此单元格图设为可修改吗？
 
 * 请注意，修改的内容可能会因外部工具的更新而丢失。 </translation>
    </message>
    <message>
        <source>ErrorUnknown</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>ErrorMemAllocFailed</source>
        <translation>内存分配失败</translation>
    </message>
    <message>
        <source>ErrorFileNotFound</source>
        <translation>找不到文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileCreateFailed</source>
        <translation>无法创建文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileOpenFailed</source>
        <translation>无法打开文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailed</source>
        <translation>文件加载失败。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedTooBig</source>
        <translation>文件加载失败：图像大于 %d x %d 像素。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedInvalid</source>
        <translation>数据已损坏，无法加载文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileSaveFailed</source>
        <translation>文件保存失败。
 
 %s
 
 错误代码: %d
 原因: %s</translation>
    </message>
    <message>
        <source>ErrorFileCopyFailed</source>
        <translation>文件复制失败。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileDeleteFailed</source>
        <translation>文件删除失败。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileRenameFailed</source>
        <translation>文件重命名失败。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileNameInvalid</source>
        <translation>文件名或文件路径中使用了Windows和Mac均不支持的字符（/ \ ¥ &lt; &gt; * ? &quot; | : ;）
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFilePathInvalid</source>
        <translation>文件路径中使用了Windows和Mac均不支持的字符
 %s</translation>
    </message>
    <message>
        <source>ErrorCreateFilePathInvalid</source>
        <translation>无法写入该文件夹。
 请指定其他文件夹，或更改该文件夹的访问权限或属性。 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileUnknownType</source>
        <translation>未知的文件格式。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileUnknownVersion</source>
        <translation>未知的文件版本。
 请更新Brixol Kelvora以打开该文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorProjectFileAlreadyRegisterd</source>
        <translation>指定的文件已在项目中注册。
 请更改文件名后保存。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorXmlParseError</source>
        <translation>加载XML文件时发生错误。
 
 文件: %s
 说明: %s
 原因: %s
 行: %d 位置: %d
 问题文本: %s</translation>
    </message>
    <message>
        <source>ErrorXmlNodeNotFound</source>
        <translation>找不到必需的XML节点。
 
 文件名: %s
 节点名:  %s</translation>
    </message>
    <message>
        <source>ErrorCellNotFound</source>
        <translation>找不到单元格。
 
 单元格名: %s
 单元格图文件: %s</translation>
    </message>
    <message>
        <source>ErrorKvaxMayNotUTF8</source>
        <translation>无法作为正确的XML文件加载。
 可能不是UTF8编码。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxTagNotFound</source>
        <translation>找不到%s标签。不是有效的kvax文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxUnityOptionNotFound</source>
        <translation>找不到必需的标签。
 请在Kelvora4中勾选“export KelvoraPlayer for Unity3D info”后重新保存kvax文件。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxOldVersion</source>
        <translation>kvax版本过旧，无法加载。
 版本必须为%s或更高。</translation>
    </message>
    <message>
        <source>ErrorKvaxUnknown</source>
        <translation>存在无效信息，无法加载。
 
 %s</translation>
    </message>
    <message>
        <source>QuerySaveAllAndNewProject</source>
        <translation>将保存当前所有编辑内容并创建新项目。
 若要不保存而放弃编辑内容并创建新项目，请按[否]。</translation>
    </message>
    <message>
        <source>QuerySaveAllFiles</source>
        <translation>文件已被修改。
 要全部保存吗？</translation>
    </message>
    <message>
        <source>QuerySaveAllFilesNoCancel</source>
        <translation>文件已被修改。
 要全部保存吗？</translation>
    </message>
    <message>
        <source>QueryOverwriteFile</source>
        <translation>%s已存在。
 要覆盖吗？</translation>
    </message>
    <message>
        <source>QueryAbortToCopyAndReferToSource</source>
        <translation>要停止复制文件并参照原始文件吗？
 
 原始文件: %s</translation>
    </message>
    <message>
        <source>QueryAutoNamingFiles</source>
        <translation>已选择多个文件。
 要自动命名文件并批量保存吗？
 
 * 保存位置为基准文件夹的正下方。
 
 例)
    animation.kvax -&gt; animation.kvae
    image.png -&gt; image.kvce</translation>
    </message>
    <message>
        <source>QueryAutoNamingFilesOnKvaxImport</source>
        <translation>有多个参照图像文件。
 要自动保存图像文件的副本和生成的单元格图文件吗？
 
 * 保存位置为基准文件夹的正下方。</translation>
    </message>
    <message>
        <source>QuerySameNamedCellMapExists</source>
        <translation>已存在同名单元格图，但导入源图像文件不同。
 要以其他名称保存吗？
 
 单元格图: %s
 源图像: %s</translation>
    </message>
    <message>
        <source>QueryImageSizeModified</source>
        <translation>参照图像的尺寸与之前不同。
 
 单元格图: %s
 
 旧尺寸: %d x %d
 新尺寸: %d x %d
 
 要按新图像尺寸更改单元格的位置和尺寸吗？
 
 按[是]将更新单元格图中的图像尺寸信息，并调整单元格的位置和尺寸。
 按[否]将更新单元格图中的图像尺寸信息，但保留单元格的位置和尺寸。</translation>
    </message>
    <message>
        <source>QueryResizeAnimeFromImageModified</source>
        <translation>单元格图中的单元格已按新图像尺寸调整大小。
  是否同时调整参照这些单元格的动画？
  
  已修改的单元格图: %s</translation>
    </message>
    <message>
        <source>QueryDeleteFile</source>
        <translation>确定要删除此文件吗？
 
 %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMap</source>
        <translation>此单元格图被动画参照。
 如果删除，动画将无法显示。要继续吗？
 
 参照的动画: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMapEffect</source>
        <translation>此单元格图被特效参照。
 如果删除，特效将无法显示。要继续吗？
 
 参照的特效: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingAnimation</source>
        <translation>此动画被实例参照。
 如果删除，动画将无法显示。要继续吗？
 
 参照的动画文件: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingEffect</source>
        <translation>此特效被动画参照。
 如果删除，动画将无法显示。要继续吗？
 
 参照的动画文件: %s</translation>
    </message>
    <message>
        <source>QueryAbortProcess</source>
        <translation>确定要中止吗？</translation>
    </message>
    <message>
        <source>QueryOpenGLInitError</source>
        <translation>OpenGL版本过旧，无法正常运行此应用程序。
 
 当前OpenGL版本:%s
 所需OpenGL版本:2.1或更高
 
 请安装GPU厂商(%s)提供的最新显卡驱动程序以解决此问题。
 ※请注意，WindowsUpdate不一定能将驱动程序更新到最新版本。
 
 以下是主要GPU厂商的下载页面。
 
 Intel
 (例: HD Graphics)
 https://www.intel.com/content/www/us/en/download-center/home.html
 
 nVIDIA
 (例: GeForce)
 https://www.nvidia.com/Download/index.aspx
 
 AMD (ATI)
 (例: RADEON)
 https://www.amd.com/en/support
 
 按[是]按钮将退出Brixol Kelvora，请安装驱动程序并重新启动以使其生效。
 如果按[否]按钮，可以继续使用，
 但动画将无法显示，其他部分操作也可能无法正常工作。</translation>
    </message>
    <message>
        <source>QueryOpenGLExInitFailed</source>
        <translation>OpenGL扩展初始化失败。
 无法正确绘制动画。
 
 不可用的OpenGL扩展功能:
</translation>
    </message>
    <message>
        <source>QueryNewFolderCreate</source>
        <translation>找不到指定的路径。
 要新建文件夹吗？ </translation>
    </message>
    <message>
        <source>QueryUnknownFileVersion</source>
        <translation>有些文件是用比当前运行的Kelvora更新的版本保存的。
 
%s
 
Kelvora可能无法正确读取文件中保存的全部信息。
为了正确加载文件，请使用括号()中所示版本或更高版本的Kelvora。
 
确定仍要继续加载吗？</translation>
    </message>
    <message>
        <source>QueryDeleteLabel</source>
        <translation>标签将被永久删除。确定吗？</translation>
    </message>
    <message>
        <source>QueryCannotBeUndone</source>
        <translation>此操作无法通过撤销取消。
 此前的修改也将被确定，无法撤销。
 仍要继续吗？</translation>
    </message>
    <message>
        <source>QueryLinkMissingCellRefToOtherCellMap</source>
        <translation>要将缺失的单元格参照关键帧重新链接到与之前不同文件夹中的单元格图吗？
 
     动画文件:%s 动画:%s 部件:%s
 
     之前参照的单元格图: %s
     新参照的单元格图: %s
 
     * 它们名称相同但文件夹不同。如果内容不同，请选择“否”。</translation>
    </message>
    <message>
        <source>QuerySelectTheSameSubsequently</source>
        <translation>以后都做相同的选择吗？
 
     * 如果不再需要此确认，请按取消按钮。</translation>
    </message>
    <message>
        <source>EffectFileRefCellMapFileDoesNotExist</source>
        <translation>没有特效参照的单元格图文件。 %s</translation>
    </message>
</context>
<context>
    <name>UI</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>ButtonYes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>ButtonNo</source>
        <translation>否</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>ButtonAbort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>ButtonRetry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>ButtonIgnore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>ButtonAll</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>ButtonYesToAll</source>
        <translation>全部是</translation>
    </message>
    <message>
        <source>ButtonNoToAll</source>
        <translation>全部否</translation>
    </message>
    <message>
        <source>ButtonHelp</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>ButtonOpenLogfile</source>
        <translation>打开日志文件</translation>
    </message>
    <message>
        <source>ButtonClose</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>DoNotShowThisMessageAgain</source>
        <translation>不再显示此消息</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>LanguageJapanese</source>
        <translation>日语 (日本語)</translation>
    </message>
    <message>
        <source>LanguageEnglish</source>
        <translation>英语 (English)</translation>
    </message>
    <message>
        <source>LanguageChinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>PartType</source>
        <translation>部件类型</translation>
    </message>
    <message>
        <source>PartTypeNull</source>
        <translation>NULL</translation>
    </message>
    <message>
        <source>PartTypeNormal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>PartTypeShape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>PartTypeText</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>PartTypeNines</source>
        <translation>九宫格</translation>
    </message>
    <message>
        <source>PartTypeInstance</source>
        <translation>实例</translation>
    </message>
    <message>
        <source>PartTypeBone</source>
        <translation>骨骼</translation>
    </message>
    <message>
        <source>PartTypeParticle</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>PartTypeMesh</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>PartTypeConstraint</source>
        <translation>约束</translation>
    </message>
    <message>
        <source>PartTypeMask</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>PartTypeJoint</source>
        <translation>关节</translation>
    </message>
    <message>
        <source>PartTypeBonepoint</source>
        <translation>骨骼点</translation>
    </message>
    <message>
        <source>PartTypeTransConstraint</source>
        <translation>变换约束</translation>
    </message>
    <message>
        <source>PartTypeCamera</source>
        <translation>摄像机</translation>
    </message>
    <message>
        <source>PartTypeAudio</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>BoundsType</source>
        <translation>碰撞检测</translation>
    </message>
    <message>
        <source>BoundsTypeNone</source>
        <translation>无</translation>
    </message>
    <message>
        <source>BoundsTypeQuad</source>
        <translation>四边形</translation>
    </message>
    <message>
        <source>BoundsTypeAabb</source>
        <translation>AABB</translation>
    </message>
    <message>
        <source>BoundsTypeCircle</source>
        <translation>圆形(绝对值)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmin</source>
        <translation>圆形(缩放取最小值)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmax</source>
        <translation>圆形(缩放取最大值)</translation>
    </message>
    <message>
        <source>InheritType</source>
        <translation>继承设置</translation>
    </message>
    <message>
        <source>InheritTypeParent</source>
        <translation>参照父级设置</translation>
    </message>
    <message>
        <source>InheritTypeSelf</source>
        <translation>使用单独设置</translation>
    </message>
    <message>
        <source>TexWrapMode</source>
        <translation>纹理环绕</translation>
    </message>
    <message>
        <source>TexWrapModeClamp</source>
        <translation>钳制</translation>
    </message>
    <message>
        <source>TexWrapModeRepeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>TexWrapModeMirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>TexFilterMode</source>
        <translation>纹理过滤</translation>
    </message>
    <message>
        <source>TexFilterModeNearest</source>
        <translation>最近邻</translation>
    </message>
    <message>
        <source>TexFilterModeLinear</source>
        <translation>双线性</translation>
    </message>
    <message>
        <source>BlendType</source>
        <translation>混合方式</translation>
    </message>
    <message>
        <source>BlendTypeMix</source>
        <translation>混合</translation>
    </message>
    <message>
        <source>BlendTypeMul</source>
        <translation>乘法</translation>
    </message>
    <message>
        <source>BlendTypeAdd</source>
        <translation>加法</translation>
    </message>
    <message>
        <source>BlendTypeSub</source>
        <translation>减法</translation>
    </message>
    <message>
        <source>BlendTypeMulAlpha</source>
        <translation>Alpha乘法</translation>
    </message>
    <message>
        <source>BlendTypeScreen</source>
        <translation>滤色</translation>
    </message>
    <message>
        <source>BlendTypeExclusion</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>BlendTypeInvert</source>
        <translation>反相</translation>
    </message>
    <message>
        <source>BlendTypeMul2</source>
        <translation>乘法 v2</translation>
    </message>
    <message>
        <source>BlendTypeDiv2</source>
        <translation>除法</translation>
    </message>
    <message>
        <source>BlendTypeScreen2</source>
        <translation>滤色 v2</translation>
    </message>
    <message>
        <source>BlendTypeOverlay2</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>SequenceType</source>
        <translation>序列类型</translation>
    </message>
    <message>
        <source>SequenceTypeLast</source>
        <translation>循环最后一项</translation>
    </message>
    <message>
        <source>SequenceTypeKeep</source>
        <translation>保持最后一帧</translation>
    </message>
    <message>
        <source>SequenceTypeTop</source>
        <translation>全部循环</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>AttributeCell</source>
        <translation>参照单元格</translation>
    </message>
    <message>
        <source>AttributePosx</source>
        <translation>X坐标</translation>
    </message>
    <message>
        <source>AttributePosy</source>
        <translation>Y坐标</translation>
    </message>
    <message>
        <source>AttributePosz</source>
        <translation>Z坐标</translation>
    </message>
    <message>
        <source>AttributeRotx</source>
        <translation>X轴旋转</translation>
    </message>
    <message>
        <source>AttributeRoty</source>
        <translation>Y轴旋转</translation>
    </message>
    <message>
        <source>AttributeRotz</source>
        <translation>Z轴旋转</translation>
    </message>
    <message>
        <source>AttributeSclx</source>
        <translation>X缩放</translation>
    </message>
    <message>
        <source>AttributeScly</source>
        <translation>Y缩放</translation>
    </message>
    <message>
        <source>AttributeLoSclx</source>
        <translation>局部X缩放</translation>
    </message>
    <message>
        <source>AttributeLoScly</source>
        <translation>局部Y缩放</translation>
    </message>
    <message>
        <source>AttributeAlpha</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>AttributeLoAlpha</source>
        <translation>局部不透明度</translation>
    </message>
    <message>
        <source>AttributePrio</source>
        <translation>优先级</translation>
    </message>
    <message>
        <source>AttributeImageFliph</source>
        <translation>图像水平翻转</translation>
    </message>
    <message>
        <source>AttributeImageFlipv</source>
        <translation>图像垂直翻转</translation>
    </message>
    <message>
        <source>AttributeFliph</source>
        <translation>水平翻转</translation>
    </message>
    <message>
        <source>AttributeFlipv</source>
        <translation>垂直翻转</translation>
    </message>
    <message>
        <source>AttributeHide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>AttributePartsColor</source>
        <translation>部件颜色</translation>
    </message>
    <message>
        <source>AttributeColor</source>
        <translation>颜色混合</translation>
    </message>
    <message>
        <source>AttributeShader</source>
        <translation>着色器</translation>
    </message>
    <message>
        <source>AttributeVertex</source>
        <translation>顶点变形</translation>
    </message>
    <message>
        <source>AttributePivotx</source>
        <translation>X原点偏移</translation>
    </message>
    <message>
        <source>AttributePivoty</source>
        <translation>Y原点偏移</translation>
    </message>
    <message>
        <source>AttributeAnchorx</source>
        <translation>X锚点</translation>
    </message>
    <message>
        <source>AttributeAnchory</source>
        <translation>Y锚点</translation>
    </message>
    <message>
        <source>AttributeSizex</source>
        <translation>X尺寸</translation>
    </message>
    <message>
        <source>AttributeSizey</source>
        <translation>Y尺寸</translation>
    </message>
    <message>
        <source>AttributeUvtx</source>
        <translation>UV X移动</translation>
    </message>
    <message>
        <source>AttributeUvty</source>
        <translation>UV Y移动</translation>
    </message>
    <message>
        <source>AttributeUvrz</source>
        <translation>UV旋转</translation>
    </message>
    <message>
        <source>AttributeUvsx</source>
        <translation>UV X缩放</translation>
    </message>
    <message>
        <source>AttributeUvsy</source>
        <translation>UV Y缩放</translation>
    </message>
    <message>
        <source>AttributeBoundr</source>
        <translation>碰撞半径</translation>
    </message>
    <message>
        <source>AttributeMask</source>
        <translation>遮罩强度</translation>
    </message>
    <message>
        <source>AttributeUser</source>
        <translation>用户数据</translation>
    </message>
    <message>
        <source>AttributeSignal</source>
        <translation>信号</translation>
    </message>
    <message>
        <source>AttributeInstance</source>
        <translation>实例</translation>
    </message>
    <message>
        <source>AttributeEffect</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>AttributeDeform</source>
        <translation>变形</translation>
    </message>
    <message>
        <source>AttributeAudio</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>AttributeTextureChange</source>
        <translation>纹理</translation>
    </message>
    <message>
        <source>AttributeImageOffsetX</source>
        <translation>参照源偏移.X</translation>
    </message>
    <message>
        <source>AttributeImageOffsetY</source>
        <translation>参照源偏移.Y</translation>
    </message>
    <message>
        <source>AttributeImageOffsetW</source>
        <translation>参照源偏移.W</translation>
    </message>
    <message>
        <source>AttributeImageOffsetH</source>
        <translation>参照源偏移.H</translation>
    </message>
    <message>
        <source>AttributePivotOffsetX</source>
        <translation>原点偏移.X</translation>
    </message>
    <message>
        <source>AttributePivotOffsetY</source>
        <translation>原点偏移.Y</translation>
    </message>
    <message>
        <source>ColorBlendTarget</source>
        <translation>颜色混合对象</translation>
    </message>
    <message>
        <source>ColorBlendTargetSingle</source>
        <translation>单色</translation>
    </message>
    <message>
        <source>ColorBlendTargetVertex</source>
        <translation>顶点单位</translation>
    </message>
    <message>
        <source>InterpolationType</source>
        <translation>插值类型</translation>
    </message>
    <message>
        <source>InterpolationTypeNone</source>
        <translation>无</translation>
    </message>
    <message>
        <source>InterpolationTypeLinear</source>
        <translation>线性</translation>
    </message>
    <message>
        <source>InterpolationTypeHermite</source>
        <translation>埃尔米特</translation>
    </message>
    <message>
        <source>InterpolationTypeBezier</source>
        <translation>贝塞尔</translation>
    </message>
    <message>
        <source>InterpolationTypeAcceleration</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>InterpolationTypeDeceleration</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>CoordUnit</source>
        <translation>UV属性单位</translation>
    </message>
    <message>
        <source>CoordUnitRate</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>CoordUnitPix</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>PartsSortMode</source>
        <translation>部件排序模式</translation>
    </message>
    <message>
        <source>PartsSortModePrio</source>
        <translation>按优先级</translation>
    </message>
    <message>
        <source>PartsSortModeZ</source>
        <translation>按Z坐标</translation>
    </message>
    <message>
        <source>AttributeGroupPostion</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>AttributeGroupRotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>AttributeGroupScale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>AttributeGroupLocalScale</source>
        <translation>局部缩放</translation>
    </message>
    <message>
        <source>AttributeGroupImageFlip</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>AttributeGroupPivotOffset</source>
        <translation>原点偏移</translation>
    </message>
    <message>
        <source>AttributeGroupAnchor</source>
        <translation>锚点</translation>
    </message>
    <message>
        <source>AttributeGroupSize</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>uv</source>
        <translation>UV</translation>
    </message>
    <message>
        <source>advanced</source>
        <translation>高级</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>ID</source>
        <translation>Chinese</translation>
    </message>
</context>
</TS>
