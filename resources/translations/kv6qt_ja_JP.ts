<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Message</name>
    <message>
        <source>InfoRestartToApplyChange</source>
        <translation>変更を適用するにはKelvoraを再起動してください。</translation>
    </message>
    <message>
        <source>WarningLackOfSettings</source>
        <translation>設定情報が不足していたため、既定の設定を使用しました。</translation>
    </message>
    <message>
        <source>WarningSameNameFileExists</source>
        <translation>同じ名前のファイルが既に存在します。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameCellExists</source>
        <translation>同じ名前のセルが既に存在します。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNamePartExists</source>
        <translation>同じ名前のパーツが既に存在します。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameAnimeExists</source>
        <translation>同じ名前のアニメーションが既に存在します。
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameIdShaderExists</source>
        <translation>同じIDのシェーダーが既に存在します。
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameShaderExists</source>
        <translation>同じ名前のシェーダーが既に存在します。
 %s</translation>
    </message>
    <message>
        <source>WarningDestinationEqualsSource</source>
        <translation>保存先のファイルがコピー元のファイルと同じです。
 別のファイルを選択してください。
 
 %s</translation>
    </message>
    <message>
        <source>WarningBaseDirChanged</source>
        <translation>基準フォルダが更新されました。
 新しい基準フォルダからファイルを読み込むには、プロジェクトを開き直す必要があります。</translation>
    </message>
    <message>
        <source>WarningMultiCellmapAttached</source>
        <translation>Ver.4互換設定では、1つのパーツに複数のセルマップに属するセルを指定できません。
 異なるセルマップの参照セルがあるフレーム: %d</translation>
    </message>
    <message>
        <source>WarningMultiAnchorAttached</source>
        <translation>Ver.4互換設定では、1つのパーツに設定できるアンカーキーは1つだけです。
 キーが存在するフレーム: %d</translation>
    </message>
    <message>
        <source>WarningMultiSizeAttached</source>
        <translation>Ver.4互換設定では、1つのパーツに設定できるサイズキーは1つだけです。
 キーが存在するフレーム: %d</translation>
    </message>
    <message>
        <source>WarningNoVer5Player</source>
        <translation>現在選択されているプレイヤーは、Ver.4の機能に限って再生できます。</translation>
    </message>
    <message>
        <source>WarningNotAvailableFeature</source>
        <translation>注意: この機能は、選択されているターゲットプラットフォームでは現在使用できません。
 詳しくは「ヘルプ」ボタンを押してください。</translation>
    </message>
    <message>
        <source>WarningTurnedOffNotAvailableFeature</source>
        <translation>注意: 選択されているターゲットプラットフォームで使用できない機能をオフにしました。
 詳しくは「ヘルプ」ボタンを押してください。</translation>
    </message>
    <message>
        <source>WarningEffectEditorFirstOpen</source>
        <translation>エフェクトデータを作成する前に、プラットフォームがエフェクト機能に対応していることを確認してください。
 
 「プロジェクト設定」→「互換性」で確認できます。</translation>
    </message>
    <message>
        <source>WarningKvaxMultiImage</source>
        <translation>パーツに、異なる画像を参照するセルキーがあります。
</translation>
    </message>
    <message>
        <source>WarningCellmapIsPacked</source>
        <translation>このセルマップは外部ツールによって複数の画像からパックされています。
 そのため、Brixol Kelvoraではセルの追加、削除、名前の変更は禁止されています。
 このセルマップを変更可能にしますか？
 
 ※外部ツールからの更新によって、変更した内容が失われる可能性があることに注意してください。 </translation>
    </message>
    <message>
        <source>ErrorUnknown</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>ErrorMemAllocFailed</source>
        <translation>メモリの確保に失敗しました</translation>
    </message>
    <message>
        <source>ErrorFileNotFound</source>
        <translation>ファイルが見つかりませんでした。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileCreateFailed</source>
        <translation>ファイルを作成できません。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileOpenFailed</source>
        <translation>ファイルを開けません。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailed</source>
        <translation>ファイルの読み込みに失敗しました。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedTooBig</source>
        <translation>ファイルの読み込みに失敗しました。画像が %d x %d ピクセルより大きいです。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedInvalid</source>
        <translation>データが破損しているため、ファイルを読み込めませんでした。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileSaveFailed</source>
        <translation>ファイルの保存に失敗しました。
 
 %s
 
 エラーコード: %d
 理由: %s</translation>
    </message>
    <message>
        <source>ErrorFileCopyFailed</source>
        <translation>ファイルのコピーに失敗しました。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileDeleteFailed</source>
        <translation>ファイルの削除に失敗しました。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileRenameFailed</source>
        <translation>ファイル名の変更に失敗しました。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileNameInvalid</source>
        <translation>ファイル名またはファイルパスに、WindowsとMacの両方で使用できない文字（/ \ ¥ &lt; &gt; * ? &quot; | : ;）が使われています
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFilePathInvalid</source>
        <translation>ファイルパスに、WindowsとMacの両方で使用できない文字が使われています
 %s</translation>
    </message>
    <message>
        <source>ErrorCreateFilePathInvalid</source>
        <translation>フォルダに書き込めません。
 別のフォルダを指定するか、フォルダのアクセス権または属性を変更してください。 
 %s</translation>
    </message>
    <message>
        <source>ErrorIllegalFrameSizeForMP4</source>
        <translation>指定されたサイズではmp4ファイルを保存できませんでした。
次の条件を満たすようにしてください:

* 幅を偶数にする（ピクセル単位）。
* 高さと幅を16ピクセル以上にする。</translation>
    </message>
    <message>
        <source>ErrorFileUnknownType</source>
        <translation>不明なファイル形式です。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileUnknownVersion</source>
        <translation>不明なファイルバージョンです。
 このファイルを開くには、Brixol Kelvoraをアップデートしてください。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorProjectFileAlreadyRegisterd</source>
        <translation>指定されたファイルは既にプロジェクトに登録されています。
 ファイル名を変更して保存してください。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorXmlParseError</source>
        <translation>XMLファイルの読み込み中にエラーが発生しました。
 
 ファイル: %s
 説明: %s
 原因: %s
 行: %d 位置: %d
 問題のテキスト: %s</translation>
    </message>
    <message>
        <source>ErrorXmlNodeNotFound</source>
        <translation>必要なXMLノードが見つかりませんでした。
 
 ファイル名: %s
 ノード名:  %s</translation>
    </message>
    <message>
        <source>ErrorCellNotFound</source>
        <translation>セルが見つかりませんでした。
 
 セル名: %s
 セルマップファイル: %s</translation>
    </message>
    <message>
        <source>ErrorKvaxMayNotUTF8</source>
        <translation>正しいXMLファイルとして読み込めませんでした。
 UTF8でエンコードされていない可能性があります。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxTagNotFound</source>
        <translation>%sタグが見つかりませんでした。有効なkvaxファイルではありません。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxUnityOptionNotFound</source>
        <translation>必要なタグが見つかりませんでした。
 Kelvora4で「export KelvoraPlayer for Unity3D info」にチェックを入れて、kvaxファイルを保存し直してください。
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxOldVersion</source>
        <translation>kvaxのバージョンが古いため、読み込めませんでした。
 バージョン%s以上が必要です。</translation>
    </message>
    <message>
        <source>ErrorKvaxUnknown</source>
        <translation>不正な情報があるため、読み込めませんでした。
 
 %s</translation>
    </message>
    <message>
        <source>QuerySaveAllAndNewProject</source>
        <translation>現在編集中の内容をすべて保存して、新しいプロジェクトを作成します。
 編集内容を保存せずに破棄して新しいプロジェクトを作成するには、[いいえ]を押してください。</translation>
    </message>
    <message>
        <source>QuerySaveAllFiles</source>
        <translation>ファイルが変更されています。
 すべて保存しますか？</translation>
    </message>
    <message>
        <source>QuerySaveAllFilesNoCancel</source>
        <translation>ファイルが変更されています。
 すべて保存しますか？</translation>
    </message>
    <message>
        <source>QueryOverwriteFile</source>
        <translation>%sは既に存在します。
 上書きしますか？</translation>
    </message>
    <message>
        <source>QueryAbortToCopyAndReferToSource</source>
        <translation>ファイルのコピーを中止して、元のファイルを参照しますか？
 
 元のファイル: %s</translation>
    </message>
    <message>
        <source>QueryAutoNamingFiles</source>
        <translation>複数のファイルが選択されています。
 ファイル名を自動で付けて一括保存しますか？
 
 ※保存先は基準フォルダの直下です。
 
 例)
    animation.kvax -&gt; animation.kvae
    image.png -&gt; image.kvce</translation>
    </message>
    <message>
        <source>QueryAutoNamingFilesOnKvaxImport</source>
        <translation>参照画像ファイルが複数あります。
 画像ファイルのコピーと生成したセルマップファイルを自動で保存しますか？
 
 ※保存先は基準フォルダの直下です。</translation>
    </message>
    <message>
        <source>QuerySameNamedCellMapExists</source>
        <translation>同じ名前のセルマップが存在しますが、インポート元の画像ファイルが異なります。
 別の名前で保存しますか？
 
 セルマップ: %s
 元画像: %s</translation>
    </message>
    <message>
        <source>QueryImageSizeModified</source>
        <translation>参照画像のサイズが以前と異なります。
 
 セルマップ: %s
 
 以前のサイズ: %d x %d
 新しいサイズ: %d x %d
 
 新しい画像サイズに合わせてセルの位置とサイズを変更しますか？
 
 [はい]を押すと、セルマップの画像サイズ情報を更新し、セルの位置とサイズを調整します。
 [いいえ]を押すと、セルマップの画像サイズ情報を更新し、セルの位置とサイズはそのままにします。</translation>
    </message>
    <message>
        <source>QueryResizeAnimeFromImageModified</source>
        <translation>セルマップのセルを新しい画像サイズに合わせてリサイズしました。
  これらのセルを参照するアニメーションもリサイズしますか？
  
  変更したセルマップ: %s</translation>
    </message>
    <message>
        <source>QueryDeleteFile</source>
        <translation>このファイルを削除してもよろしいですか？
 
 %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMap</source>
        <translation>このセルマップはアニメーションから参照されています。
 削除すると、アニメーションが表示されなくなります。続行しますか？
 
 参照しているアニメーション: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMapEffect</source>
        <translation>このセルマップはエフェクトから参照されています。
 削除すると、エフェクトが表示されなくなります。続行しますか？
 
 参照しているエフェクト: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingAnimation</source>
        <translation>このアニメーションはインスタンスから参照されています。
 削除すると、アニメーションが表示されなくなります。続行しますか？
 
 参照しているアニメーションファイル: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingEffect</source>
        <translation>このエフェクトはアニメーションから参照されています。
 削除すると、アニメーションが表示されなくなります。続行しますか？
 
 参照しているアニメーションファイル: %s</translation>
    </message>
    <message>
        <source>QueryAbortProcess</source>
        <translation>中止してもよろしいですか？</translation>
    </message>
    <message>
        <source>QueryOpenGLInitError</source>
        <translation>OpenGLのバージョンが古いため、このアプリケーションを正しく実行できません。
 
 現在のOpenGLバージョン:%s
 必要なOpenGLバージョン:2.1以降
 
 この問題を解決するには、GPUベンダー(%s)が提供する最新のグラフィックスドライバをインストールしてください。
 ※WindowsUpdateでは必ずしも最新のドライバに更新されるとは限りません。
 
 主なGPUベンダーのダウンロードページは次のとおりです。
 
 Intel
 (例: HD Graphics)
 https://www.intel.com/content/www/us/en/download-center/home.html
 
 nVIDIA
 (例: GeForce)
 https://www.nvidia.com/Download/index.aspx
 
 AMD (ATI)
 (例: RADEON)
 https://www.amd.com/en/support
 
 [はい]ボタンを押すとBrixol Kelvoraを終了します。ドライバをインストールし、再起動して適用してください。
 [いいえ]ボタンを押すと続行できますが、
 アニメーションは表示されず、その他の一部の操作も正しく動作しない可能性があります。</translation>
    </message>
    <message>
        <source>QueryOpenGLExInitFailed</source>
        <translation>OpenGL拡張機能の初期化に失敗しました。
 アニメーションを正しく描画できません。
 
 使用できないOpenGL拡張機能:
</translation>
    </message>
    <message>
        <source>QueryNewFolderCreate</source>
        <translation>指定されたパスが見つかりませんでした。
 新しいフォルダを作成しますか？ </translation>
    </message>
    <message>
        <source>QueryUnknownFileVersion</source>
        <translation>実行中のKelvoraより新しいバージョンで保存されたファイルがあります。
 
%s
 
Kelvoraはファイルに保存されたすべての情報を正しく読み込めない可能性があります。
ファイルを正しく読み込むには、括弧()内に示されたバージョン以上のKelvoraを使用してください。
 
このまま読み込みを続けてもよろしいですか？</translation>
    </message>
    <message>
        <source>QueryDeleteLabel</source>
        <translation>ラベルは完全に削除されます。よろしいですか？</translation>
    </message>
    <message>
        <source>QueryCannotBeUndone</source>
        <translation>この操作は元に戻すことができません。
 また、これまでの変更も確定され、元に戻せなくなります。
 それでも続行しますか？</translation>
    </message>
    <message>
        <source>QueryLinkMissingCellRefToOtherCellMap</source>
        <translation>見つからないセル参照キーを、以前とは異なるフォルダにあるセルマップに再リンクしますか？
 
     アニメーションファイル:%s アニメ:%s パーツ:%s
 
     以前の参照セルマップ: %s
     新しい参照セルマップ: %s
 
     ※名前は同じですがフォルダが異なります。内容が同じでない場合は「いいえ」を選択してください。</translation>
    </message>
    <message>
        <source>QuerySelectTheSameSubsequently</source>
        <translation>以降も同じ選択をしますか？
 
     ※この確認が不要になった場合はキャンセルボタンを押してください。</translation>
    </message>
    <message>
        <source>ErrorNonAppendableKey</source>
        <translation>キーを追加できません。</translation>
    </message>
    <message>
        <source>ErrorNonModel</source>
        <translation>モデルがありません。</translation>
    </message>
    <message>
        <source>ErrorNonPart</source>
        <translation>パーツがありません。</translation>
    </message>
    <message>
        <source>ErrorNonProject</source>
        <translation>プロジェクトが開かれていません。</translation>
    </message>
    <message>
        <source>ErrorNonSelectedAnimation</source>
        <translation>アニメーションが選択されていません。</translation>
    </message>
    <message>
        <source>ErrorNonSelectedPart</source>
        <translation>パーツが選択されていません。</translation>
    </message>
    <message>
        <source>ErrorKVRender</source>
        <translation>出力に失敗しました。
出力先フォルダに書き込めないか、セルマップのサイズ上限が小さすぎる可能性があります。

エラーコード: %d</translation>
    </message>
    <message>
        <source>WarningAddDrawPrioFailureSizeOver</source>
        <translation>描画優先度の数が上限を超えるため、追加できませんでした。</translation>
    </message>
    <message>
        <source>WarningCleanedIllegalBindData</source>
        <translation>不正なバインドデータを削除しました。</translation>
    </message>
    <message>
        <source>EffectFileRefCellMapFileDoesNotExist</source>
        <translation>エフェクトから参照されているセルマップファイルがありません。 %s</translation>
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
        <translation>エラー</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>ButtonYes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>ButtonNo</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>ButtonAbort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>ButtonRetry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>ButtonIgnore</source>
        <translation>無視</translation>
    </message>
    <message>
        <source>ButtonAll</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>ButtonYesToAll</source>
        <translation>すべてはい</translation>
    </message>
    <message>
        <source>ButtonNoToAll</source>
        <translation>すべていいえ</translation>
    </message>
    <message>
        <source>ButtonHelp</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>ButtonOpenLogfile</source>
        <translation>ログファイルを開く</translation>
    </message>
    <message>
        <source>ButtonClose</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>DoNotShowThisMessageAgain</source>
        <translation>今後このメッセージを表示しない</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>LanguageJapanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>LanguageEnglish</source>
        <translation>英語 (English)</translation>
    </message>
    <message>
        <source>LanguageChinese</source>
        <translation>中国語 (简体中文)</translation>
    </message>
    <message>
        <source>PartType</source>
        <translation>パーツタイプ</translation>
    </message>
    <message>
        <source>PartTypeNull</source>
        <translation>NULL</translation>
    </message>
    <message>
        <source>PartTypeNormal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>PartTypeShape</source>
        <translation>シェイプ</translation>
    </message>
    <message>
        <source>PartTypeText</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>PartTypeNines</source>
        <translation>9スライス</translation>
    </message>
    <message>
        <source>PartTypeInstance</source>
        <translation>インスタンス</translation>
    </message>
    <message>
        <source>PartTypeBone</source>
        <translation>ボーン</translation>
    </message>
    <message>
        <source>PartTypeParticle</source>
        <translation>エフェクト</translation>
    </message>
    <message>
        <source>PartTypeMesh</source>
        <translation>メッシュ</translation>
    </message>
    <message>
        <source>PartTypeConstraint</source>
        <translation>コンストレイント</translation>
    </message>
    <message>
        <source>PartTypeMask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>PartTypeJoint</source>
        <translation>ジョイント</translation>
    </message>
    <message>
        <source>PartTypeBonepoint</source>
        <translation>ボーンポイント</translation>
    </message>
    <message>
        <source>PartTypeTransConstraint</source>
        <translation>トランスフォームコンストレイント</translation>
    </message>
    <message>
        <source>PartTypeCamera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>PartTypeAudio</source>
        <translation>サウンド</translation>
    </message>
    <message>
        <source>BoundsType</source>
        <translation>当たり判定</translation>
    </message>
    <message>
        <source>BoundsTypeNone</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>BoundsTypeQuad</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>BoundsTypeAabb</source>
        <translation>AABB</translation>
    </message>
    <message>
        <source>BoundsTypeCircle</source>
        <translation>円(絶対値)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmin</source>
        <translation>円(スケールは最小値を使用)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmax</source>
        <translation>円(スケールは最大値を使用)</translation>
    </message>
    <message>
        <source>InheritType</source>
        <translation>継承設定</translation>
    </message>
    <message>
        <source>InheritTypeParent</source>
        <translation>親の設定を参照</translation>
    </message>
    <message>
        <source>InheritTypeSelf</source>
        <translation>個別に設定</translation>
    </message>
    <message>
        <source>TexWrapMode</source>
        <translation>テクスチャラップ</translation>
    </message>
    <message>
        <source>TexWrapModeClamp</source>
        <translation>クランプ</translation>
    </message>
    <message>
        <source>TexWrapModeRepeat</source>
        <translation>リピート</translation>
    </message>
    <message>
        <source>TexWrapModeMirror</source>
        <translation>ミラー</translation>
    </message>
    <message>
        <source>TexFilterMode</source>
        <translation>テクスチャフィルタ</translation>
    </message>
    <message>
        <source>TexFilterModeNearest</source>
        <translation>ニアレストネイバー</translation>
    </message>
    <message>
        <source>TexFilterModeLinear</source>
        <translation>バイリニア</translation>
    </message>
    <message>
        <source>BlendType</source>
        <translation>ブレンド方法</translation>
    </message>
    <message>
        <source>BlendTypeMix</source>
        <translation>ミックス</translation>
    </message>
    <message>
        <source>BlendTypeMul</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>BlendTypeAdd</source>
        <translation>加算</translation>
    </message>
    <message>
        <source>BlendTypeSub</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>BlendTypeMulAlpha</source>
        <translation>α乗算</translation>
    </message>
    <message>
        <source>BlendTypeScreen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>BlendTypeExclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>BlendTypeInvert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>BlendTypeMul2</source>
        <translation>乗算 v2</translation>
    </message>
    <message>
        <source>BlendTypeDiv2</source>
        <translation>除算</translation>
    </message>
    <message>
        <source>BlendTypeScreen2</source>
        <translation>スクリーン v2</translation>
    </message>
    <message>
        <source>BlendTypeOverlay2</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>SequenceType</source>
        <translation>シーケンスタイプ</translation>
    </message>
    <message>
        <source>SequenceTypeLast</source>
        <translation>最後の項目をループ</translation>
    </message>
    <message>
        <source>SequenceTypeKeep</source>
        <translation>最終フレームを維持</translation>
    </message>
    <message>
        <source>SequenceTypeTop</source>
        <translation>すべてをループ</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>アトリビュート</translation>
    </message>
    <message>
        <source>AttributeCell</source>
        <translation>参照セル</translation>
    </message>
    <message>
        <source>AttributePosx</source>
        <translation>X座標</translation>
    </message>
    <message>
        <source>AttributePosy</source>
        <translation>Y座標</translation>
    </message>
    <message>
        <source>AttributePosz</source>
        <translation>Z座標</translation>
    </message>
    <message>
        <source>AttributeRotx</source>
        <translation>X軸回転</translation>
    </message>
    <message>
        <source>AttributeRoty</source>
        <translation>Y軸回転</translation>
    </message>
    <message>
        <source>AttributeRotz</source>
        <translation>Z軸回転</translation>
    </message>
    <message>
        <source>AttributeSclx</source>
        <translation>Xスケール</translation>
    </message>
    <message>
        <source>AttributeScly</source>
        <translation>Yスケール</translation>
    </message>
    <message>
        <source>AttributeLoSclx</source>
        <translation>ローカルXスケール</translation>
    </message>
    <message>
        <source>AttributeLoScly</source>
        <translation>ローカルYスケール</translation>
    </message>
    <message>
        <source>AttributeAlpha</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>AttributeLoAlpha</source>
        <translation>ローカル不透明度</translation>
    </message>
    <message>
        <source>AttributePrio</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>AttributeImageFliph</source>
        <translation>イメージ左右反転</translation>
    </message>
    <message>
        <source>AttributeImageFlipv</source>
        <translation>イメージ上下反転</translation>
    </message>
    <message>
        <source>AttributeFliph</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>AttributeFlipv</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>AttributeHide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>AttributePartsColor</source>
        <translation>パーツカラー</translation>
    </message>
    <message>
        <source>AttributeColor</source>
        <translation>カラーブレンド</translation>
    </message>
    <message>
        <source>AttributeShader</source>
        <translation>シェーダー</translation>
    </message>
    <message>
        <source>AttributeVertex</source>
        <translation>頂点変形</translation>
    </message>
    <message>
        <source>AttributePivotx</source>
        <translation>原点オフセットX</translation>
    </message>
    <message>
        <source>AttributePivoty</source>
        <translation>原点オフセットY</translation>
    </message>
    <message>
        <source>AttributeAnchorx</source>
        <translation>Xアンカー</translation>
    </message>
    <message>
        <source>AttributeAnchory</source>
        <translation>Yアンカー</translation>
    </message>
    <message>
        <source>AttributeSizex</source>
        <translation>Xサイズ</translation>
    </message>
    <message>
        <source>AttributeSizey</source>
        <translation>Yサイズ</translation>
    </message>
    <message>
        <source>AttributeUvtx</source>
        <translation>UV X移動</translation>
    </message>
    <message>
        <source>AttributeUvty</source>
        <translation>UV Y移動</translation>
    </message>
    <message>
        <source>AttributeUvrz</source>
        <translation>UV回転</translation>
    </message>
    <message>
        <source>AttributeUvsx</source>
        <translation>UV Xスケール</translation>
    </message>
    <message>
        <source>AttributeUvsy</source>
        <translation>UV Yスケール</translation>
    </message>
    <message>
        <source>AttributeBoundr</source>
        <translation>当たり判定半径</translation>
    </message>
    <message>
        <source>AttributeMask</source>
        <translation>マスク強度</translation>
    </message>
    <message>
        <source>AttributeUser</source>
        <translation>ユーザーデータ</translation>
    </message>
    <message>
        <source>AttributeSignal</source>
        <translation>シグナル</translation>
    </message>
    <message>
        <source>AttributeInstance</source>
        <translation>インスタンス</translation>
    </message>
    <message>
        <source>AttributeEffect</source>
        <translation>エフェクト</translation>
    </message>
    <message>
        <source>AttributeDeform</source>
        <translation>デフォーム</translation>
    </message>
    <message>
        <source>AttributeAudio</source>
        <translation>サウンド</translation>
    </message>
    <message>
        <source>AttributeTextureChange</source>
        <translation>テクスチャ</translation>
    </message>
    <message>
        <source>AttributeImageOffsetX</source>
        <translation>参照元オフセット.X</translation>
    </message>
    <message>
        <source>AttributeImageOffsetY</source>
        <translation>参照元オフセット.Y</translation>
    </message>
    <message>
        <source>AttributeImageOffsetW</source>
        <translation>参照元オフセット.W</translation>
    </message>
    <message>
        <source>AttributeImageOffsetH</source>
        <translation>参照元オフセット.H</translation>
    </message>
    <message>
        <source>AttributePivotOffsetX</source>
        <translation>原点オフセット.X</translation>
    </message>
    <message>
        <source>AttributePivotOffsetY</source>
        <translation>原点オフセット.Y</translation>
    </message>
    <message>
        <source>ColorBlendTarget</source>
        <translation>カラーブレンド対象</translation>
    </message>
    <message>
        <source>ColorBlendTargetSingle</source>
        <translation>単色</translation>
    </message>
    <message>
        <source>ColorBlendTargetVertex</source>
        <translation>頂点単位</translation>
    </message>
    <message>
        <source>InterpolationType</source>
        <translation>補間タイプ</translation>
    </message>
    <message>
        <source>InterpolationTypeNone</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>InterpolationTypeLinear</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>InterpolationTypeHermite</source>
        <translation>エルミート</translation>
    </message>
    <message>
        <source>InterpolationTypeBezier</source>
        <translation>ベジェ</translation>
    </message>
    <message>
        <source>InterpolationTypeAcceleration</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>InterpolationTypeDeceleration</source>
        <translation>減速</translation>
    </message>
    <message>
        <source>CoordUnit</source>
        <translation>UVアトリビュートの単位</translation>
    </message>
    <message>
        <source>CoordUnitRate</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>CoordUnitPix</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>PartsSortMode</source>
        <translation>パーツのソートモード</translation>
    </message>
    <message>
        <source>PartsSortModePrio</source>
        <translation>優先度順</translation>
    </message>
    <message>
        <source>PartsSortModeZ</source>
        <translation>Z座標順</translation>
    </message>
    <message>
        <source>AttributeGroupPostion</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>AttributeGroupRotation</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>AttributeGroupScale</source>
        <translation>スケール</translation>
    </message>
    <message>
        <source>AttributeGroupLocalScale</source>
        <translation>ローカルスケール</translation>
    </message>
    <message>
        <source>AttributeGroupImageFlip</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>AttributeGroupPivotOffset</source>
        <translation>原点オフセット</translation>
    </message>
    <message>
        <source>AttributeGroupAnchor</source>
        <translation>アンカー</translation>
    </message>
    <message>
        <source>AttributeGroupSize</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>uv</source>
        <translation>UV</translation>
    </message>
    <message>
        <source>advanced</source>
        <translation>詳細</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>ID</source>
        <translation>Japanese</translation>
    </message>
</context>
<context>
    <name>TmplateAttrsView</name>
    <message>
        <source>attribute view</source>
        <translation>アトリビュートビュー</translation>
    </message>
</context>
<context>
    <name>TmplatePartsView</name>
    <message>
        <source>part view</source>
        <translation>パーツビュー</translation>
    </message>
</context>
</TS>
